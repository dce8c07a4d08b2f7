// The agent service: the host's agent object reports the assistant program
// registered with it (POST /agent/assistant, form fields op = "register"
// with reg, command and flags, or op = "apply" with apply); GET
// /agent/assistant answers the registration as JSON. Setting: [WEBHOST] AgentUrl.
//
// GET /agent/companyinfo?data=<text> is the receiving side of the enciphered
// company and user text that web pages get (reverse the characters, decode
// URL-safe Base64, decipher AES-128-CBC with a zero IV under the key
// "agent/key", reverse again) and answers the ten fields as a JSON array of
// strings; 400 when the text does not decipher. Setting: [WEBHOST] AgentCompanyInfoUrl.

#include "ksremote/RemoteServer.h"

#include <openssl/evp.h>

#include <memory>
#include <mutex>
#include <vector>

#include <rtl/CodePage.h>

namespace {

// The key that the client's setting [Security] AgentInfoKey has by default.
constexpr const char* kDefaultAgentKey = "CorVaneAgent@Key";

std::string ReverseUtf8(const std::string& s) {
    std::vector<std::string> chars;
    for (std::size_t i = 0; i < s.size();) {
        uint32_t cp;
        std::size_t len = rtl::DecodeUtf8(s.data() + i, s.data() + s.size(), cp);
        if (!len) len = 1;  // a byte that starts no character stands alone
        chars.push_back(s.substr(i, len));
        i += len;
    }
    std::string out;
    for (auto it = chars.rbegin(); it != chars.rend(); ++it) out += *it;
    return out;
}

bool UnBase64Url(const std::string& text, std::string& out) {
    out.clear();
    uint32_t acc = 0;
    int bits = 0;
    for (char ch : text) {
        int v;
        if (ch >= 'A' && ch <= 'Z') v = ch - 'A';
        else if (ch >= 'a' && ch <= 'z') v = ch - 'a' + 26;
        else if (ch >= '0' && ch <= '9') v = ch - '0' + 52;
        else if (ch == '-') v = 62;
        else if (ch == '_') v = 63;
        else return false;
        acc = (acc << 6) | static_cast<uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out += static_cast<char>((acc >> bits) & 0xFF);
        }
    }
    return true;
}

bool Decipher(const std::string& data, const std::string& key, std::string& out) {
    unsigned char k[16] = {};
    std::copy_n(key.begin(), std::min<std::size_t>(16, key.size()), k);
    unsigned char iv[16] = {};
    std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) return false;
    out.assign(data.size() + 32, '\0');
    int n1 = 0, n2 = 0;
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    const bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_128_cbc(), nullptr, k, iv) == 1 &&
                    EVP_DecryptUpdate(ctx.get(), o, &n1, reinterpret_cast<const unsigned char*>(data.data()),
                                      static_cast<int>(data.size())) == 1 &&
                    EVP_DecryptFinal_ex(ctx.get(), o + n1, &n2) == 1;
    out.resize(ok ? n1 + n2 : 0);
    return ok;
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

struct Registration {
    std::mutex mutex;
    bool registered = false;
    bool applied = false;
    std::string command;
};

}  // namespace

KSREMOTE_ROUTES(Agent) {
    auto state = std::make_shared<Registration>();
    routes.Http().Post("/agent/assistant", [state](const httplib::Request& req, httplib::Response& res) {
        const std::string op = req.get_param_value("op");
        std::lock_guard<std::mutex> lock(state->mutex);
        if (op == "register") {
            state->registered = req.get_param_value("reg") == "1";
            state->command = state->registered ? req.get_param_value("command") : "";
            state->applied = false;
        } else if (op == "apply") {
            state->applied = req.get_param_value("apply") == "1";
        } else {
            res.status = 400;
            return;
        }
        res.set_content("{\"success\":true}", "application/json");
    });
    routes.Http().Get("/agent/assistant", [state](const httplib::Request&, httplib::Response& res) {
        std::lock_guard<std::mutex> lock(state->mutex);
        res.set_content(std::string("{\"registered\":") + (state->registered ? "true" : "false") +
                            ",\"applied\":" + (state->applied ? "true" : "false") +
                            ",\"command\":" + JsonString(state->command) + "}",
                        "application/json");
    });
    ksremote::RemoteServer& server = routes.Server();
    routes.Http().Get("/agent/companyinfo", [&server](const httplib::Request& req, httplib::Response& res) {
        std::string bytes, plain;
        if (!UnBase64Url(ReverseUtf8(req.get_param_value("data")), bytes) ||
            !Decipher(bytes, server.Value("agent/key", kDefaultAgentKey), plain)) {
            res.status = 400;
            return;
        }
        const std::string text = ReverseUtf8(plain);
        std::string json = "[";
        std::size_t start = 0;
        for (;;) {
            const std::size_t amp = text.find('&', start);
            if (json.size() > 1) json += ",";
            json += JsonString(text.substr(start, amp == std::string::npos ? std::string::npos : amp - start));
            if (amp == std::string::npos) break;
            start = amp + 1;
        }
        res.set_content(json + "]", "application/json");
    });
    routes.Publish({"WEBHOST", "AgentUrl", "/agent/assistant"});
    routes.Publish({"WEBHOST", "AgentCompanyInfoUrl", "/agent/companyinfo"});
}
