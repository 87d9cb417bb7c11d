#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Secrets kept in the desktop's keyring (the Secret Service on the session bus, through libsecret).
//
// A secret is found by its schema name and attributes, all texts. The calls are synchronous D-Bus calls on the
// calling thread. Rules: isAvailable() answers whether a Secret Service answers on the session bus right now;
// every other call answers the failure (none, false) when it does not, or on any error, so the caller can keep the
// secret elsewhere. A secret never appears in an error or log of this layer.
//
// shared() is the program's store: the system keyring, unless a test replaced it (setShared), e.g. with a
// MemorySecretStore. The test main installs one that answers as if no keyring ran.
namespace platform {

using SecretAttributes = std::vector<std::pair<std::string, std::string>>;

class SecretStore {
public:
    virtual ~SecretStore() = default;

    virtual bool isAvailable() = 0;
    virtual std::optional<std::string> lookup(const std::string& schema, const SecretAttributes& attributes) = 0;
    // Stores (or replaces) the secret; true when the keyring holds it.
    virtual bool store(const std::string& schema, const SecretAttributes& attributes, const std::string& label,
                       const std::string& secret) = 0;
    // Removes the secret; true when the keyring no longer holds one (also when it held none).
    virtual bool clear(const std::string& schema, const SecretAttributes& attributes) = 0;

    static std::shared_ptr<SecretStore> shared();
    static void setShared(std::shared_ptr<SecretStore> store);
    // The keyring on the session bus.
    static std::shared_ptr<SecretStore> system();
};

// A keyring in memory for tests: available or not, and optionally failing every store.
class MemorySecretStore : public SecretStore {
public:
    explicit MemorySecretStore(bool available = true) : available(available) {}

    bool available;
    bool failStores = false;
    // schema + attributes -> (label, secret)
    std::map<std::pair<std::string, SecretAttributes>, std::pair<std::string, std::string>> items;

    bool isAvailable() override { return available; }
    std::optional<std::string> lookup(const std::string& schema, const SecretAttributes& attributes) override;
    bool store(const std::string& schema, const SecretAttributes& attributes, const std::string& label,
               const std::string& secret) override;
    bool clear(const std::string& schema, const SecretAttributes& attributes) override;
};

}  // namespace platform
