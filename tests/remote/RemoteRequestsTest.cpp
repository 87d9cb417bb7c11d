// The remote-entry requests' bodies and authentication values, and what their log lines show.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Codec.h"
#include "remote/SERequests.h"

namespace {

// The token every request signs with; the fixture installs it into the shared connection setting
// so that authentication values come out the same on every run.
const std::string kToken = "0123456789abcdefghijABCDEFGHIJ01";
// The authentication value expected for user "alice", device "D-77" and PIN "1234" under kToken.
// Account bodies carry it raw, while transaction bodies carry it with '=' escaped to %3D.
const std::string kSecret = "NGRzFCQ9XjZ4PFmjXbY3VHI7YKCkHJY6HoB4ImAtJLW=";

// Swaps the process-wide token for kToken, then restores both the token and the output format
// afterwards, so no test leaves its global changes behind for the tests that run after it.
class RemoteRequests : public testing::Test {
protected:
    RemoteRequests() {
        // Saved before it is overwritten, because kSEToken is a static shared by every test in the
        // binary.
        savedToken = SEConnection::kSEToken;
        SEConnection::kSEToken = kToken;
    }
    ~RemoteRequests() override {
        SEConnection::kSEToken = savedToken;
        // The default xml format puts no format field into a body, and the expected strings in the
        // other cases depend on that.
        SESettings::sharedSettings()->outputFormat = SESettings::xml;
    }

    // Builds a request of any type with username, deviceId and securityKey fields. The third
    // argument goes into securityKey, the PIN from which the device authentication value is made.
    template <class Request>
    std::shared_ptr<Request> request(const std::string& user, const std::string& device, const std::string& pin) {
        auto r = platform::make<Request>();
        r->username = user;
        r->deviceId = device;
        r->securityKey = pin;
        return r;
    }

    std::string savedToken;
};

// Each case builds its request inside a lambda, so a case's change to the shared settings happens
// right before its body() call. SCOPED_TRACE names the case that failed.
TEST_F(RemoteRequests, BodiesCarryTheirFieldsInOrderWithTheAuthenticationValue) {
    struct Case {
        std::string name;
        std::function<std::string()> body;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"device, a blank in the name",
         [&] {
             // With an empty device id and PIN, a registration body carries only the name, the
             // user and the software type. The blank becomes %20, not '+'.
             auto r = request<SERegisterDeviceRequest>("alice", "", "");
             r->deviceName = "Home Computer";
             r->softwareType = SERegisterDeviceRequest::kDesktopSoftwareType;
             return r->body();
         },
         "device_name=Home%20Computer&user_name=alice&software_type=1"},
        {"device, characters a form must escape",
         [&] {
             // Names are percent-encoded as UTF-8 bytes, and '&', '=', '+', '/' and '?' are
             // escaped too, so no value can split a form field or add one.
             auto r = request<SERegisterDeviceRequest>("a&b=c d", "", "");
             r->deviceName = "Ünï+/?";
             r->softwareType = 1;
             return r->body();
         },
         "device_name=%C3%9Cn%C3%AF%2B%2F%3F&user_name=a%26b%3Dc%20d&software_type=1"},
        {"account: the secret unencoded, its '=' kept",
         [&] {
             // With both a user name and a device id set, the secret is computed and appended
             // without encoding, so its trailing '=' stays. An empty description still gets its
             // field.
             auto r = request<SECreatePWKAccountRequest>("alice", "D-77", "1234");
             r->accountName = "Checking";
             return r->body();
         },
         "user_name=alice&device_id=D-77&account_name=Checking&account_description=&secret=" + kSecret},
        {"account without device id: no device field and no secret",
         [&] {
             // With no device id, the device_id field is left out and the secret stays empty, even
             // though a PIN is set.
             auto r = request<SECreatePWKAccountRequest>("alice", "", "1234");
             r->accountName = "Savings & Loans";
             return r->body();
         },
         "user_name=alice&account_name=Savings%20%26%20Loans&account_description=&secret="},
        {"account without user name: no secret",
         [&] {
             // With an empty user name, device_id is still sent, but the secret is empty: it needs
             // both the user and the device.
             auto r = request<SECreatePWKAccountRequest>("", "D-77", "1234");
             return r->body();
         },
         "user_name=&device_id=D-77&account_name=&account_description=&secret="},
        {"transactions: the secret encoded like every value",
         [&] {
             // Transaction-list bodies percent-encode the same secret ('=' becomes %3D).
             // pendingItems alone gives downloaded=0, and shouldDownload gives download=1.
             auto r = request<SEGetTransactionListRequest>("alice", "D-77", "1234");
             r->accountId = "A1";
             r->pendingItems = true;
             r->shouldDownload = true;
             return r->body();
         },
         "user_name=alice&account_id=A1&device_id=D-77&secret=NGZnSVC7HcK2ZPbrNaG6YGO8OHYtYWM9RxQ2GaKsOOI%3D"
         "&downloaded=0&download=1"},
        {"transactions: both item kinds, no download, no device",
         [&] {
             // Asking for pending and downloaded items together sends no downloaded field. With no
             // download and no device, the body ends at an empty secret.
             auto r = request<SEGetTransactionListRequest>("alice", "", "1234");
             r->accountId = "A1";
             r->pendingItems = true;
             r->downloadedItems = true;
             return r->body();
         },
         "user_name=alice&account_id=A1&secret="},
        {"transactions: only downloaded items",
         [&] {
             // downloadedItems alone gives downloaded=1. Empty user and account still keep their
             // fields.
             auto r = request<SEGetTransactionListRequest>("", "", "");
             r->downloadedItems = true;
             return r->body();
         },
         "user_name=&account_id=&secret=&downloaded=1"},
        {"device, another output format",
         [&] {
             // body() reads the format when it is called, so one request gives two bodies: plist
             // adds format=plist, and an unknown number such as 7 adds format with an empty value.
             SESettings::sharedSettings()->outputFormat = SESettings::plist;
             auto r = request<SERegisterDeviceRequest>("alice", "", "");
             r->deviceName = "x";
             r->softwareType = 1;
             std::string body = r->body();
             SESettings::sharedSettings()->outputFormat = 7;
             body += " | " + r->body();
             // Restored before returning, so any case placed after this one would see the xml
             // default again.
             SESettings::sharedSettings()->outputFormat = SESettings::xml;
             return body;
         },
         "device_name=x&user_name=alice&software_type=1&format=plist | "
         "device_name=x&user_name=alice&software_type=1&format="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.body(), c.expected);
    }
}

TEST_F(RemoteRequests, AuthenticationValuesHashTheTokenEvenForEmptyTexts) {
    auto r = request<SECreatePWKAccountRequest>("alice", "D-77", "1234");
    // The same three inputs that produced kSecret, passed directly instead of being read from the
    // request.
    EXPECT_EQ(r->authValueWithDevice("alice", "D-77", "1234"), kSecret);
    // Empty user, device and PIN still give a value that is not empty, because the token alone is
    // hashed and encoded.
    EXPECT_EQ(r->authValueWithDevice("", "", ""),
              platform::codec::base64Encode(platform::codec::md5Hex(kToken)));
    // The password form hashes the password, appends the token, hashes again and base64-encodes
    // the result. A 32-character hex digest encodes to 11 groups of 4, which gives 44 characters.
    std::string password = r->authValueWithPassword("", "");
    EXPECT_EQ(password.size(), 44u);
    EXPECT_EQ(password, platform::codec::base64Encode(
                            platform::codec::md5Hex(platform::codec::md5Hex("") + kToken)));
    // A password wins over the device fields.
    r->password = "pw";
    // With a nonempty password, SEAuthenticationValue uses the password form with the request's
    // username instead of the device fields.
    EXPECT_EQ(SEAuthenticationValue(*r), r->authValueWithPassword("alice", "pw"));
    r->password.clear();
    // An empty password falls back to the device form, which gives kSecret again.
    EXPECT_EQ(SEAuthenticationValue(*r), kSecret);
    // A PIN of its own never appears in the value.
    EXPECT_EQ(r->body().find("1234"), std::string::npos);
}

// withoutSecrets replaces the value after any "secret" or "password" key with ***, in either
// letter case, whether it follows '=', ": " or a JSON quote. It does this even when the value is
// empty, and leaves the rest of the line as it was.
TEST_F(RemoteRequests, LogLinesNeverShowSecretsOrPasswords) {
    struct Case {
        std::string line;
        std::string shown;
    };
    const std::vector<Case> cases = {
        {"Request(POST): penwick/account [ user_name=alice&secret=NGQx%3D&x=1 ]",
         "Request(POST): penwick/account [ user_name=alice&secret=***&x=1 ]"},
        {"Request(POST): p [ secret=abc ]", "Request(POST): p [ secret=*** ]"},
        {"password=hunter2&Password=x", "password=***&Password=***"},
        {R"({"password":"hunter2","user":"a"})", R"({"password":"***","user":"a"})"},
        {"Secret: abc def", "Secret: *** def"},
        {"secret=", "secret=***"},
        {"no secrets here", "no secrets here"},
    };
    // Each line is masked on its own, and a line without a key comes back unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SEConnection::withoutSecrets(c.line), c.shown);
    }
}

}  // namespace
