/*
 * Stores every cell of a Table as one 64-bit word and turns the word back into a Value only when
 * it is read. encode picks the form. Small integers, floats, logical values and dates sit in the
 * payload. Doubles, currencies and UTC date-times are an index into wide_. Text goes through
 * storeText into append-only byte blocks, or reuses an earlier word when its buffer is shared.
 * Anything else is copied into boxed_. cellAt undoes each form by the kind in the top four bits.
 * Storage only grows: replaced or removed cells leave their text and wide values behind until
 * clearRows drops everything at once.
 */
#include "data/table.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// A cell word: the kind in the top four bits, the rest its payload.
enum Kind : uint64_t {
    kNull = 0,
    kLatin1,    // text, one byte a character: block | offset | length
    kUtf16,     // text in UTF-16: block | offset | length
    kInt,       // a 60-bit signed integer in place
    kDouble,    // index into the wide values
    kSingle,    // the float's bits in place
    kBool,      // 0 or 1
    kDate,      // the Julian day, 60-bit signed, in place
    kDateTime,  // UTC: index of its milliseconds since the epoch in the wide values
    kCurrency,  // index of its ten-thousandths in the wide values
    kBoxed,     // index into the boxed values
};

constexpr int kKindShift = 60;
constexpr uint64_t kPayloadMask = (uint64_t(1) << kKindShift) - 1;
// Text payload layout from the low bit: 16 bits of length, 20 bits of offset within the block and
// the remaining 24 bits the block index, so at most 2^24 blocks of at most 1 MiB each.
constexpr int kLengthBits = 16;
constexpr int kOffsetBits = 20;
constexpr uint64_t kMaxLength = (uint64_t(1) << kLengthBits) - 1;
constexpr size_t kMaxBlock = size_t(1) << kOffsetBits;  // offsets within a block fit 20 bits
constexpr size_t kFirstBlock = 4096;
constexpr uint64_t kMaxBlocks = uint64_t(1) << (kKindShift - kOffsetBits - kLengthBits);
constexpr uint64_t kShareFrom = 32;  // shorter text is copied, however often it is shared
// In-place integers and Julian days use the 60-bit signed range [-2^59, 2^59), which fitsSmall
// checks before encoding.
constexpr int64_t kSmallLimit = int64_t(1) << (kKindShift - 1);

uint64_t word(Kind kind, uint64_t payload) {
    return (uint64_t(kind) << kKindShift) | (payload & kPayloadMask);
}
Kind kindOf(uint64_t w) {
    return static_cast<Kind>(w >> kKindShift);
}
uint64_t payloadOf(uint64_t w) {
    return w & kPayloadMask;
}
bool fitsSmall(int64_t v) {
    return v >= -kSmallLimit && v < kSmallLimit;
}
int64_t smallOf(uint64_t w) {
    // Shifts the payload up to the top bits and arithmetically back, which sign-extends it: 60
    // one-bits read back as -1.
    return static_cast<int64_t>(w << (64 - kKindShift)) >> (64 - kKindShift);
}
uint64_t bitsOf(double d) {
    uint64_t b;
    std::memcpy(&b, &d, sizeof b);
    return b;
}
double doubleOf(uint64_t b) {
    double d;
    std::memcpy(&d, &b, sizeof d);
    return d;
}

}  // namespace

// An exact match wins. Only when there is none is the first case-insensitive match returned, so
// "Name" finds a column "NAME" unless a column "Name" exists.
int Table::columnIndex(const QString& columnName) const {
    for (int i = 0; i < columnCount(); ++i)
        if (columns[i].name == columnName) return i;
    for (int i = 0; i < columnCount(); ++i)
        if (columns[i].name.compare(columnName, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

uint64_t Table::box(const Value& value) {
    boxed_.push_back(value);
    return word(kBoxed, boxed_.size() - 1);
}

// Returns the plain index, not a word; the caller wraps it with its kind.
uint64_t Table::wide(uint64_t bits) {
    wide_.push_back(bits);
    return wide_.size() - 1;
}

uint64_t Table::storeText(const QString& text, bool mayShare) {
    const auto length = static_cast<uint64_t>(text.size());
    // Empty text is a Latin-1 word of length 0, never the null word, and reads back as an empty
    // but non-null string.
    if (length == 0) return word(kLatin1, 0);
    // More than 65535 characters do not fit the 16-bit length field, so such text is boxed whole.
    if (length > kMaxLength) return box(Value(text));
    // Only text of 32 characters or more whose buffer another QString also references is looked
    // up. The key is the buffer's address, so equal text in separate buffers is stored again.
    const bool shared = mayShare && length >= kShareFrom && !text.isDetached();
    if (shared) {
        const auto it = shared_.find(text.constData());
        if (it != shared_.end()) return it->second.second;
    }
    const uint64_t w = storeNewText(text);
    // The QString copy in the map keeps the buffer alive, so its address cannot pass to other text
    // while the entry lasts.
    if (shared) shared_.emplace(text.constData(), std::make_pair(text, w));
    return w;
}

uint64_t Table::storeNewText(const QString& text) {
    const auto length = static_cast<uint64_t>(text.size());
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.utf16());
    const bool latin1 = std::all_of(chars, chars + length, [](char16_t c) { return c < 0x100; });
    const size_t bytes = latin1 ? length : length * 2;
    // UTF-16 text starts at an even offset, so it is read as whole characters.
    const size_t pad = !latin1 && !blocks_.empty() && blocks_.back().size() % 2 ? 1 : 0;
    // A new block is opened when the text and its pad do not fit what the last block reserved. Its
    // size doubles from 4096 up to 1 MiB and is never smaller than the text: after 4096 and 8192
    // the next reserves 16384. Once 2^24 blocks exist the index no longer fits, so the text is
    // boxed.
    if (blocks_.empty() || blocks_.back().size() + pad + bytes > blockCapacity_) {
        if (blocks_.size() >= kMaxBlocks) return box(Value(text));
        blockCapacity_ = std::min(kMaxBlock, std::max({kFirstBlock, blockCapacity_ * 2, bytes}));
        blocks_.emplace_back();
        blocks_.back().reserve(blockCapacity_);
    }
    std::vector<char>& to = blocks_.back();
    // A fresh block is empty, so the pad byte is added only when text goes into the existing
    // block: 3 Latin-1 bytes followed by UTF-16 text put the UTF-16 at offset 4.
    if (pad && to.size() % 2) to.push_back(0);
    const size_t at = to.size();
    if (latin1) {
        to.resize(at + bytes);
        char* d = to.data() + at;
        for (size_t i = 0; i < length; ++i) d[i] = static_cast<char>(chars[i]);
    } else {
        const auto* from = reinterpret_cast<const char*>(chars);
        to.insert(to.end(), from, from + bytes);
    }
    const uint64_t block = blocks_.size() - 1;
    // Example: block index 2, offset 100 and five characters give payload (2 << 36) | (100 << 16)
    // | 5.
    return word(latin1 ? kLatin1 : kUtf16,
                (block << (kOffsetBits + kLengthBits)) | (uint64_t(at) << kLengthBits) | length);
}

uint64_t Table::encode(const Value& value) {
    const Value::Storage& s = value.storage();
    if (std::holds_alternative<std::monostate>(s)) return word(kNull, 0);
    if (const auto* text = std::get_if<QString>(&s)) return storeText(*text);
    if (const auto* i = std::get_if<int64_t>(&s))
        return fitsSmall(*i) ? word(kInt, static_cast<uint64_t>(*i)) : box(value);
    if (const auto* d = std::get_if<double>(&s)) return word(kDouble, wide(bitsOf(*d)));
    if (const auto* f = std::get_if<Single>(&s)) {
        uint32_t b;
        std::memcpy(&b, &f->v, sizeof b);
        return word(kSingle, b);
    }
    if (const auto* b = std::get_if<bool>(&s)) return word(kBool, *b ? 1 : 0);
    if (const auto* date = std::get_if<QDate>(&s)) {
        const int64_t jd = date->toJulianDay();
        // Invalid dates and Julian days outside 60 bits are boxed, so they read back as they were
        // given.
        return date->isValid() && fitsSmall(jd) ? word(kDate, static_cast<uint64_t>(jd))
                                                : box(value);
    }
    if (const auto* dt = std::get_if<QDateTime>(&s)) {
        // Only valid UTC date-times are reduced to milliseconds. Another time spec, or an invalid
        // value, is boxed so that it is kept.
        if (dt->isValid() && dt->timeSpec() == Qt::UTC)
            return word(kDateTime, wide(static_cast<uint64_t>(dt->toMSecsSinceEpoch())));
        return box(value);
    }
    if (const auto* c = std::get_if<Currency>(&s))
        return word(kCurrency, wide(static_cast<uint64_t>(c->tenThousandths)));
    return box(value);
}

Value Table::cell(int row, int col) const {
    if (row < 0 || col < 0 || col >= columnCount()) return Value();
    return cellAt(index(row, col));
}

Value Table::cellAt(size_t i) const {
    if (i >= cells_.size()) return Value();
    const uint64_t w = cells_[i];
    const uint64_t p = payloadOf(w);
    switch (kindOf(w)) {
        case kNull:
            return Value();
        case kLatin1:
        case kUtf16: {
            const auto length = static_cast<qsizetype>(p & kMaxLength);
            if (length == 0) return Value(QString(QLatin1String("")));
            // Offset and block come back from the payload by the layout storeNewText wrote. UTF-16
            // text sits at an even offset and is read as QChars straight from the block.
            const size_t at = (p >> kLengthBits) & (kMaxBlock - 1);
            const char* from = blocks_[p >> (kOffsetBits + kLengthBits)].data() + at;
            if (kindOf(w) == kLatin1) return Value(QString::fromLatin1(from, length));
            return Value(QString(reinterpret_cast<const QChar*>(from), length));
        }
        case kInt:
            return Value(smallOf(w));
        case kDouble:
            return Value(doubleOf(wide_[p]));
        case kSingle: {
            const auto b = static_cast<uint32_t>(p);
            float f;
            std::memcpy(&f, &b, sizeof f);
            return Value(Single{f});
        }
        case kBool:
            return Value(p != 0);
        case kDate:
            return Value(QDate::fromJulianDay(smallOf(w)));
        case kDateTime:
            return Value(QDateTime::fromMSecsSinceEpoch(static_cast<int64_t>(wide_[p]), Qt::UTC));
        case kCurrency:
            return Value(Currency{static_cast<int64_t>(wide_[p])});
        case kBoxed:
            return boxed_[p];
    }
    return Value();
}

// Answers without building a Value, except for boxed cells, whose stored Value decides. Empty text
// is not null.
bool Table::isNull(int row, int col) const {
    if (row < 0 || col < 0 || col >= columnCount()) return true;
    const size_t i = index(row, col);
    if (i >= cells_.size()) return true;
    if (kindOf(cells_[i]) == kBoxed) return boxed_[payloadOf(cells_[i])].isNull();
    return kindOf(cells_[i]) == kNull;
}

bool Table::setCell(int row, int col, const Value& value) {
    if (row < 0 || col < 0 || col >= columnCount()) return false;
    const size_t i = index(row, col);
    if (i >= cells_.size()) return false;
    // The old text or wide value stays unused in its block: edits are few (own-database rows).
    cells_[i] = encode(value);
    return true;
}

void Table::resizeCells(size_t count) {
    cells_.resize(count, word(kNull, 0));
}

bool Table::setCellAt(size_t index, const Value& value) {
    if (index >= cells_.size()) return false;
    cells_[index] = encode(value);
    return true;
}

Table::SharedText Table::keepText(const QString& text) {
    // The caller shares it, so it is not looked up among the texts shared by address. Text
    // never encodes as 0, the null cell.
    return SharedText{storeText(text, false)};
}

bool Table::setCellAt(size_t index, SharedText text) {
    // A default SharedText has word 0, the null cell, and is rejected, so only a handle from
    // keepText is placed.
    if (index >= cells_.size() || !text.held()) return false;
    cells_[index] = text.word;
    return true;
}

void Table::append(const Value& value) {
    cells_.push_back(encode(value));
}

// The values need not fill whole rows; rowCount counts only complete rows.
void Table::appendCells(const std::vector<Value>& values) {
    cells_.reserve(cells_.size() + values.size());
    for (const Value& v : values) cells_.push_back(encode(v));
}

void Table::appendRow(const std::vector<Value>& row) {
    const size_t width = columns.size();
    for (size_t c = 0; c < width; ++c)
        cells_.push_back(c < row.size() ? encode(row[c]) : word(kNull, 0));
}

void Table::resizeRows(int rows) {
    // A negative count is taken as zero rows.
    cells_.resize(static_cast<size_t>(std::max(rows, 0)) * columns.size(), word(kNull, 0));
}

void Table::reserveRows(int rows) {
    cells_.reserve(static_cast<size_t>(std::max(rows, 0)) * columns.size());
}

// Erases the row's columnCount() cells, so later rows move up one; the row's text stays in its
// block.
void Table::removeRow(int row) {
    if (row < 0 || row >= rowCount()) return;
    const auto first = cells_.begin() + static_cast<std::ptrdiff_t>(index(row, 0));
    cells_.erase(first, first + static_cast<std::ptrdiff_t>(columns.size()));
}

// Also drops the text blocks, the wide and boxed values and the shared map. It resets block
// sizing, so the next text starts a 4096-byte block.
void Table::clearRows() {
    cells_.clear();
    blocks_.clear();
    blockCapacity_ = 0;
    wide_.clear();
    boxed_.clear();
    shared_.clear();
    rowIds.clear();
}

// Counts reserved capacity rather than used size. It leaves out the shared map and any heap data
// the boxed Values own.
size_t Table::storageBytes() const {
    size_t text = 0;
    for (const std::vector<char>& b : blocks_) text += b.capacity();
    return cells_.capacity() * sizeof(uint64_t) + text + wide_.capacity() * sizeof(uint64_t) +
           boxed_.capacity() * sizeof(Value);
}

}  // namespace platform
