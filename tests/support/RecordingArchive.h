/*
 * Serves both sides of coding with one object. Every encode method ends in put(), which appends
 * the key to keys and overwrites values[key]. Every decode method starts with get(), which appends
 * the key to keysRead and answers the stored Variant or Nil. A test encodes an object and inspects
 * keys and values. It then decodes a fresh object from the same archive and compares keysRead with
 * keys. Since rewind() clears only keysRead, the written values can be read any number of times.
 */
#pragma once

// An archive for tests of codable classes: it records what an encoder is given, key by key in order, and
// answers a decoder from what was written, recording the keys read in order. There is no archive format in
// the program, so this is how a class's keys, their order and a round trip are checked.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Dictionary.h"
#include "platform/Variant.h"
#include "platform/canvas/Color.h"
#include "viewkit/core/VL2Coding.h"

namespace testsupport {

// Every value is kept as a Variant: colours as their 32-bit value, lists as arrays of such Variants. A key
// that was never written reads as nothing: Nil, 0, false, the empty text or list, a default colour or date.
// decodeObjectArray answers Nil for such a key (not the caller's current list).
class RecordingArchive : public VL2Encoder, public VL2Decoder {
public:
    using Variant = platform::Variant;
    using VariantArray = platform::VariantArray;

    std::vector<std::string> keys;            // written, in order (a key written twice appears twice)
    std::map<std::string, Variant> values;    // the last value written under each key
    // Only encodeObject and encodeObjectArray set this. A key written there and later rewritten by
    // another encode method keeps its old flag.
    std::map<std::string, bool> byReference;  // the Boolean of encodeObject and encodeObjectArray
    std::vector<std::string> keysRead;        // read, in order

    // Forgets the reads, so the same archive can be read again.
    void rewind() { keysRead.clear(); }

    // ---- writing ----

    void encodeBoolean(bool v, const std::string& k) override { put(k, Variant(v)); }
    void encodeBooleanArray(const std::vector<bool>& v, const std::string& k) override { put(k, list(v)); }
    void encodeColor(const platform::Color& v, const std::string& k) override { put(k, color(v)); }
    void encodeColorArray(const std::vector<platform::Color>& v, const std::string& k) override {
        // Each colour needs the integer conversion of color(), which list() does not make, so the
        // array is built here.
        VariantArray items;
        for (const platform::Color& c : v) items.push_back(color(c));
        put(k, Variant::array(std::move(items)));
    }
    void encodeCurrency(platform::Currency v, const std::string& k) override { put(k, Variant(v)); }
    void encodeCurrencyArray(const std::vector<platform::Currency>& v, const std::string& k) override {
        put(k, list(v));
    }
    void encodeDate(const platform::Date& v, const std::string& k) override { put(k, Variant(v)); }
    void encodeDateArray(const std::vector<platform::Date>& v, const std::string& k) override { put(k, list(v)); }
    void encodeDateTime(const platform::Date& v, const std::string& k) override { put(k, Variant(v)); }
    void encodeDateTimeArray(const std::vector<platform::Date>& v, const std::string& k) override { put(k, list(v)); }
    void encodeDictionary(const std::shared_ptr<platform::Dictionary>& v, const std::string& k) override {
        put(k, Variant(v));
    }
    void encodeDictionaryArray(const std::vector<std::shared_ptr<platform::Dictionary>>& v,
                               const std::string& k) override {
        put(k, list(v));
    }
    void encodeDouble(double v, const std::string& k) override { put(k, Variant(v)); }
    void encodeDoubleArray(const std::vector<double>& v, const std::string& k) override { put(k, list(v)); }
    void encodeInteger(int64_t v, const std::string& k) override { put(k, Variant(v)); }
    void encodeIntegerArray(const std::vector<int64_t>& v, const std::string& k) override { put(k, list(v)); }
    void encodeNil(const std::string& k) override { put(k, Variant()); }
    // Stores count Nil elements; reading the key back as a list gives count elements, each
    // converted from Nil.
    void encodeNilArray(int64_t count, const std::string& k) override {
        put(k, Variant::array(VariantArray(static_cast<size_t>(count))));
    }
    void encodeObject(const Variant& v, const std::string& k, bool reference) override {
        put(k, v);
        byReference[k] = reference;
    }
    void encodeObjectArray(const VariantArray& v, const std::string& k, bool reference) override {
        put(k, Variant::array(v));
        byReference[k] = reference;
    }
    void encodeSingle(float v, const std::string& k) override { put(k, Variant(v)); }
    void encodeSingleArray(const std::vector<float>& v, const std::string& k) override { put(k, list(v)); }
    void encodeString(const std::string& v, const std::string& k) override { put(k, Variant(v)); }
    void encodeStringArray(const std::vector<std::string>& v, const std::string& k) override { put(k, list(v)); }

    // ---- reading ----

    bool decodeBoolean(const std::string& k) override { return get(k).toBool(); }
    std::vector<bool> decodeBooleanArray(const std::string& k) override {
        return items<bool>(k, [](const Variant& v) { return v.toBool(); });
    }
    platform::Color decodeColor(const std::string& k) override { return toColor(get(k)); }
    std::vector<platform::Color> decodeColorArray(const std::string& k) override {
        return items<platform::Color>(k, toColor);
    }
    platform::Currency decodeCurrency(const std::string& k) override { return get(k).toCurrency(); }
    std::vector<platform::Currency> decodeCurrencyArray(const std::string& k) override {
        return items<platform::Currency>(k, [](const Variant& v) { return v.toCurrency(); });
    }
    platform::Date decodeDate(const std::string& k) override { return toDate(get(k)); }
    std::vector<platform::Date> decodeDateArray(const std::string& k) override {
        return items<platform::Date>(k, toDate);
    }
    platform::Date decodeDateTime(const std::string& k) override { return toDate(get(k)); }
    std::vector<platform::Date> decodeDateTimeArray(const std::string& k) override {
        return items<platform::Date>(k, toDate);
    }
    std::shared_ptr<platform::Dictionary> decodeDictionary(const std::string& k) override {
        return get(k).toObjectOf<platform::Dictionary>();
    }
    std::vector<std::shared_ptr<platform::Dictionary>> decodeDictionaryArray(const std::string& k) override {
        return items<std::shared_ptr<platform::Dictionary>>(
            k, [](const Variant& v) { return v.toObjectOf<platform::Dictionary>(); });
    }
    double decodeDouble(const std::string& k) override { return get(k).toDouble(); }
    std::vector<double> decodeDoubleArray(const std::string& k) override {
        return items<double>(k, [](const Variant& v) { return v.toDouble(); });
    }
    int64_t decodeInteger(const std::string& k) override { return get(k).toInt64(); }
    std::vector<int64_t> decodeIntegerArray(const std::string& k) override {
        return items<int64_t>(k, [](const Variant& v) { return v.toInt64(); });
    }
    // Answers the stored Variant itself, so a round trip hands the decoder exactly what the
    // encoder was given.
    Variant decodeObject(const std::string& k) override { return get(k); }
    Variant decodeObjectArray(const std::string& k, const Variant&) override { return get(k); }
    float decodeSingle(const std::string& k) override { return static_cast<float>(get(k).toDouble()); }
    std::vector<float> decodeSingleArray(const std::string& k) override {
        return items<float>(k, [](const Variant& v) { return static_cast<float>(v.toDouble()); });
    }
    std::string decodeString(const std::string& k) override { return get(k).toText(); }
    std::vector<std::string> decodeStringArray(const std::string& k) override {
        return items<std::string>(k, [](const Variant& v) { return v.toText(); });
    }

private:
    // A colour travels as its 32-bit value widened to int64_t. toColor narrows it back through
    // uint32_t, so any 32-bit colour survives the round trip.
    static Variant color(const platform::Color& c) { return Variant(int64_t(c.value())); }
    static platform::Color toColor(const Variant& v) { return platform::Color(uint32_t(v.toInt64())); }
    // Nil is mapped to a default Date here instead of being left to toDate.
    static platform::Date toDate(const Variant& v) { return v.isNil() ? platform::Date() : v.toDate(); }

    template <class T>
    static Variant list(const std::vector<T>& values) {
        VariantArray items;
        // T(value) gives each element its declared type, so the Variant constructor for T is the
        // one chosen.
        for (const auto& value : values) items.push_back(Variant(T(value)));
        return Variant::array(std::move(items));
    }

    // Every encode method goes through put, so keys records every write whatever its type.
    void put(const std::string& key, const Variant& value) {
        keys.push_back(key);
        values[key] = value;
    }
    // A read is recorded even for a key that was never written, so keysRead also shows keys a
    // decoder asked for in vain.
    Variant get(const std::string& key) {
        keysRead.push_back(key);
        auto it = values.find(key);
        return it == values.end() ? Variant() : it->second;
    }
    template <class T, class Convert>
    std::vector<T> items(const std::string& key, Convert convert) {
        std::vector<T> out;
        if (auto array = get(key).toArray()) {
            for (const Variant& v : *array) out.push_back(convert(v));
        }
        return out;
    }
};

}  // namespace testsupport
