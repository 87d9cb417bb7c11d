#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "platform/Date.h"
#include "platform/Dictionary.h"
#include "platform/Variant.h"

// Colours are the drawing layer's; the core only names them, so it needs nothing of that layer.
namespace platform {
class Color;
}

class VL2Encoder;
class VL2Decoder;

// The archiving contract: a codable class writes its state by key and reads it back into a fresh instance.
// encodeWithCoder calls the parent class's first and then writes the class's own values under fixed
// lower-case keys; initWithCoder mirrors it. typeNameForCoder is the class's own name, under which the coding
// factory keeps its maker.
class VL2Coding {
public:
    virtual ~VL2Coding() = default;

    virtual void encodeWithCoder(VL2Encoder& encoder) = 0;
    virtual void initWithCoder(VL2Decoder& decoder) = 0;
    virtual std::string typeNameForCoder() const = 0;
};

// An archive writer. The value comes first, its key after it. The Boolean of the two object operations asks
// for a reference rather than a copy (the archive decides how to honour it); objects travel as Variants.
class VL2Encoder {
public:
    virtual ~VL2Encoder() = default;

    virtual void encodeBoolean(bool value, const std::string& key) = 0;
    virtual void encodeBooleanArray(const std::vector<bool>& values, const std::string& key) = 0;
    virtual void encodeColor(const platform::Color& value, const std::string& key) = 0;
    virtual void encodeColorArray(const std::vector<platform::Color>& values, const std::string& key) = 0;
    virtual void encodeCurrency(platform::Currency value, const std::string& key) = 0;
    virtual void encodeCurrencyArray(const std::vector<platform::Currency>& values, const std::string& key) = 0;
    virtual void encodeDate(const platform::Date& value, const std::string& key) = 0;
    virtual void encodeDateArray(const std::vector<platform::Date>& values, const std::string& key) = 0;
    virtual void encodeDateTime(const platform::Date& value, const std::string& key) = 0;
    virtual void encodeDateTimeArray(const std::vector<platform::Date>& values, const std::string& key) = 0;
    virtual void encodeDictionary(const std::shared_ptr<platform::Dictionary>& value, const std::string& key) = 0;
    virtual void encodeDictionaryArray(const std::vector<std::shared_ptr<platform::Dictionary>>& values,
                                       const std::string& key) = 0;
    virtual void encodeDouble(double value, const std::string& key) = 0;
    virtual void encodeDoubleArray(const std::vector<double>& values, const std::string& key) = 0;
    virtual void encodeInteger(int64_t value, const std::string& key) = 0;
    virtual void encodeIntegerArray(const std::vector<int64_t>& values, const std::string& key) = 0;
    virtual void encodeNil(const std::string& key) = 0;
    virtual void encodeNilArray(int64_t count, const std::string& key) = 0;
    virtual void encodeObject(const platform::Variant& value, const std::string& key, bool byReference) = 0;
    virtual void encodeObjectArray(const platform::VariantArray& values, const std::string& key, bool byReference) = 0;
    virtual void encodeSingle(float value, const std::string& key) = 0;
    virtual void encodeSingleArray(const std::vector<float>& values, const std::string& key) = 0;
    virtual void encodeString(const std::string& value, const std::string& key) = 0;
    virtual void encodeStringArray(const std::vector<std::string>& values, const std::string& key) = 0;
};

// An archive reader: the value stored under a key. decodeObjectArray takes the caller's current array of the
// field as its second argument.
class VL2Decoder {
public:
    virtual ~VL2Decoder() = default;

    virtual bool decodeBoolean(const std::string& key) = 0;
    virtual std::vector<bool> decodeBooleanArray(const std::string& key) = 0;
    virtual platform::Color decodeColor(const std::string& key) = 0;
    virtual std::vector<platform::Color> decodeColorArray(const std::string& key) = 0;
    virtual platform::Currency decodeCurrency(const std::string& key) = 0;
    virtual std::vector<platform::Currency> decodeCurrencyArray(const std::string& key) = 0;
    virtual platform::Date decodeDate(const std::string& key) = 0;
    virtual std::vector<platform::Date> decodeDateArray(const std::string& key) = 0;
    virtual platform::Date decodeDateTime(const std::string& key) = 0;
    virtual std::vector<platform::Date> decodeDateTimeArray(const std::string& key) = 0;
    virtual std::shared_ptr<platform::Dictionary> decodeDictionary(const std::string& key) = 0;
    virtual std::vector<std::shared_ptr<platform::Dictionary>> decodeDictionaryArray(const std::string& key) = 0;
    virtual double decodeDouble(const std::string& key) = 0;
    virtual std::vector<double> decodeDoubleArray(const std::string& key) = 0;
    virtual int64_t decodeInteger(const std::string& key) = 0;
    virtual std::vector<int64_t> decodeIntegerArray(const std::string& key) = 0;
    virtual platform::Variant decodeObject(const std::string& key) = 0;
    virtual platform::Variant decodeObjectArray(const std::string& key, const platform::Variant& current) = 0;
    virtual float decodeSingle(const std::string& key) = 0;
    virtual std::vector<float> decodeSingleArray(const std::string& key) = 0;
    virtual std::string decodeString(const std::string& key) = 0;
    virtual std::vector<std::string> decodeStringArray(const std::string& key) = 0;
};
