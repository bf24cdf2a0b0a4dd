// A record for the page: one JSON object of named fields, which the page reads by name. Texts are
// escaped to ASCII, so what crosses is plain bytes whatever the characters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class DomRecord {
public:
    DomRecord& number(const char* name, std::int64_t value) {
        key(name);
        json_ += std::to_string(value);
        return *this;
    }
    DomRecord& flag(const char* name, bool value) {
        key(name);
        json_ += value ? "true" : "false";
        return *this;
    }
    DomRecord& text(const char* name, std::u16string_view value) {
        key(name);
        json_ += '"';
        for (const char16_t unit : value) {
            if (unit >= 0x20 && unit < 0x7F && unit != u'"' && unit != u'\\') {
                json_ += static_cast<char>(unit);
            } else {
                static constexpr char hex[] = "0123456789abcdef";
                json_ += "\\u";
                for (const int shift : {12, 8, 4, 0}) json_ += hex[(unit >> shift) & 0xF];
            }
        }
        json_ += '"';
        return *this;
    }
    // A word of the page's vocabulary, such as a control kind's name.
    DomRecord& word(const char* name, std::string_view value) {
        return text(name, std::u16string(value.begin(), value.end()));
    }

    // The record as it stands, closed; valid until the record changes.
    const char* json() {
        closed_ = json_ + '}';
        return closed_.c_str();
    }

private:
    void key(const char* name) {
        if (json_.size() > 1) json_ += ',';
        json_ += '"';
        json_ += name;
        json_ += "\":";
    }

    std::string json_ = "{", closed_;
};
