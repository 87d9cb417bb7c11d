/*
 * Implements SecretStore on libsecret's synchronous password calls and provides an in-memory
 * variant for tests. Each SystemSecretStore call builds a SchemaAndAttributes from the schema name
 * and attribute pairs. It passes that object's schema and attribute table to one libsecret call,
 * and both are released when it goes out of scope. Every GError is freed and turned into the
 * failure result, so no error text leaves this layer. shared() hands out one process-wide store
 * guarded by a mutex, creating the system store on first use unless setShared installed another.
 */
#include "platform/SecretStore.h"

#include <libsecret/secret.h>

#include <mutex>

namespace platform {

namespace {

std::mutex sharedMutex;
std::shared_ptr<SecretStore> sharedStore;

// A schema with text attributes of the given names, and the attributes as libsecret's table.
struct SchemaAndAttributes {
    SecretSchema* schema = nullptr;
    GHashTable* attributes = nullptr;

    SchemaAndAttributes(const std::string& name, const SecretAttributes& values) {
        // Every attribute is declared a string; this table frees only its keys, since its values
        // are plain integers packed into pointers.
        GHashTable* types = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, nullptr);
        attributes = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free);
        for (const auto& [key, value] : values) {
            g_hash_table_insert(types, g_strdup(key.c_str()), GINT_TO_POINTER(SECRET_SCHEMA_ATTRIBUTE_STRING));
            // A repeated attribute name replaces the value in both tables, so the last pair with
            // that name wins.
            g_hash_table_insert(attributes, g_strdup(key.c_str()), g_strdup(value.c_str()));
        }
        schema = secret_schema_newv(name.c_str(), SECRET_SCHEMA_NONE, types);
        g_hash_table_unref(types);
    }
    ~SchemaAndAttributes() {
        secret_schema_unref(schema);
        g_hash_table_unref(attributes);
    }
};

class SystemSecretStore : public SecretStore {
public:
    bool isAvailable() override {
        GError* error = nullptr;
        SecretService* service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        if (error) g_error_free(error);
        // A null service means no Secret Service answered on the session bus.
        if (!service) return false;
        // Drops the reference that secret_service_get_sync handed out.
        g_object_unref(service);
        return true;
    }

    std::optional<std::string> lookup(const std::string& schema, const SecretAttributes& attributes) override {
        SchemaAndAttributes query(schema, attributes);
        GError* error = nullptr;
        gchar* secret = secret_password_lookupv_sync(query.schema, query.attributes, nullptr, &error);
        if (error) {
            g_error_free(error);
            return std::nullopt;
        }
        // With no error, a null result means no item matches the schema and attributes.
        if (!secret) return std::nullopt;
        std::string value(secret);
        // libsecret's free call for passwords clears the memory before releasing it.
        secret_password_free(secret);
        return value;
    }

    bool store(const std::string& schema, const SecretAttributes& attributes, const std::string& label,
               const std::string& secret) override {
        SchemaAndAttributes query(schema, attributes);
        GError* error = nullptr;
        gboolean stored = secret_password_storev_sync(query.schema, query.attributes, SECRET_COLLECTION_DEFAULT,
                                                      label.c_str(), secret.c_str(), nullptr, &error);
        if (error) {
            g_error_free(error);
            return false;
        }
        return stored;
    }

    bool clear(const std::string& schema, const SecretAttributes& attributes) override {
        SchemaAndAttributes query(schema, attributes);
        GError* error = nullptr;
        // The call's result, whether anything was removed, is not used, so clearing an absent
        // secret still answers true.
        secret_password_clearv_sync(query.schema, query.attributes, nullptr, &error);
        if (error) {
            g_error_free(error);
            return false;
        }
        return true;
    }
};

}  // namespace

std::shared_ptr<SecretStore> SecretStore::system() { return std::make_shared<SystemSecretStore>(); }

std::shared_ptr<SecretStore> SecretStore::shared() {
    std::lock_guard<std::mutex> lock(sharedMutex);
    if (!sharedStore) sharedStore = system();
    return sharedStore;
}

void SecretStore::setShared(std::shared_ptr<SecretStore> store) {
    std::lock_guard<std::mutex> lock(sharedMutex);
    // Installing nullptr makes the next shared() create a fresh system store.
    sharedStore = std::move(store);
}

std::optional<std::string> MemorySecretStore::lookup(const std::string& schema, const SecretAttributes& attributes) {
    if (!available) return std::nullopt;
    // Attributes are compared as an ordered vector, so the same pairs in a different order name a
    // different item.
    auto it = items.find({schema, attributes});
    if (it == items.end()) return std::nullopt;
    return it->second.second;
}

bool MemorySecretStore::store(const std::string& schema, const SecretAttributes& attributes, const std::string& label,
                              const std::string& secret) {
    // failStores affects only store; lookup and clear still answer normally.
    if (!available || failStores) return false;
    items[{schema, attributes}] = {label, secret};
    return true;
}

bool MemorySecretStore::clear(const std::string& schema, const SecretAttributes& attributes) {
    if (!available) return false;
    items.erase({schema, attributes});
    return true;
}

}  // namespace platform
