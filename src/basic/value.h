// A field value as the readers deliver it and the recordsets hold it: null is distinct from
// empty text. valueToText is the one formatter for source values, page boxes and saved layouts.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <cstdint>
#include <variant>

namespace platform {

struct Single {
    float v = 0;
    bool operator==(const Single& o) const { return v == o.v; }
};
struct Currency {
    int64_t tenThousandths = 0;  // fixed point, 4 decimals
    bool operator==(const Currency& o) const { return tenThousandths == o.tenThousandths; }
};

class Value {
public:
    using Storage = std::variant<std::monostate, QString, int64_t, double, Single, bool, QDate,
                                 QDateTime, Currency>;

    Value() = default;
    Value(const QString& s) : v_(s) {}
    Value(QString&& s) : v_(std::move(s)) {}
    Value(const char* s) : v_(QString::fromUtf8(s)) {}
    Value(int i) : v_(static_cast<int64_t>(i)) {}
    Value(int64_t i) : v_(i) {}
    Value(double d) : v_(d) {}
    Value(Single f) : v_(f) {}
    Value(bool b) : v_(b) {}
    Value(const QDate& d) : v_(d) {}
    Value(const QDateTime& dt) : v_(dt) {}
    Value(Currency c) : v_(c) {}

    static Value null() { return Value(); }

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isText() const { return std::holds_alternative<QString>(v_); }
    bool isNumber() const {
        return std::holds_alternative<int64_t>(v_) || std::holds_alternative<double>(v_) ||
               std::holds_alternative<Single>(v_) || std::holds_alternative<Currency>(v_);
    }
    const Storage& storage() const { return v_; }

    // The number a numeric or boolean value holds (True is -1); text by its leading number.
    double toDouble() const;
    bool operator==(const Value& o) const;
    bool operator!=(const Value& o) const { return !(*this == o); }

private:
    Storage v_;
};

// null -> empty; numbers with "." as the point, no trailing zeros, at most 15 significant
// digits for a double and 7 for a single; dates as yyyy-M-d (time added as H:mm:ss only when
// it is not midnight); logical values as "True"/"False". Never trims.
QString valueToText(const Value& v);

// A field value as every window prints and measures it: valueToText, with each line break
// (CR LF, CR or LF) and each tab as one blank, and without blanks (U+0020) at either end.
QString fieldLine(const Value& v);

}  // namespace platform
