#pragma once

// The rule by which a reader picks one of two readings for a whole file (a number form, an order of day and month)
// from all of its values before any is converted:
// - values that fit one reading alone decide it, when all that decide agree;
// - otherwise (no value decides, or the file holds values of both kinds) the locale's reading is used, and the result
//   list is told which when it mattered: a value would have read differently in the other reading, or the file mixes
//   the two.
// Nothing here raises.
namespace ImportSupport {

class TwoWayChoice {
public:
    // Counts one value: whether it fits the first reading and the second, and, when it fits both, whether they read
    // it alike.
    void add(bool fitsFirst, bool fitsSecond, bool readsAlike) {
        if (fitsFirst && !fitsSecond) {
            firstOnly_ = true;
        } else if (fitsSecond && !fitsFirst) {
            secondOnly_ = true;
        } else if (fitsFirst && !readsAlike) {
            open_ = true;
        }
    }
    // Whether the file's values decided the reading themselves.
    bool decided() const { return firstOnly_ != secondOnly_; }
    // Whether the file's values fit the first reading alone, some the second alone: the file mixes the two.
    bool mixed() const { return firstOnly_ && secondOnly_; }
    // Whether the file is read in the first reading: the one its values decided, else the locale's (localeUsesFirst).
    bool usesFirst(bool localeUsesFirst) const { return decided() ? firstOnly_ : localeUsesFirst; }
    // Whether the result list is told which reading was used: the values did not decide, and some value reads
    // differently in the two or the file mixes them.
    bool needsNote() const { return !decided() && (open_ || mixed()); }

private:
    bool firstOnly_ = false;   // a value that fits the first reading alone
    bool secondOnly_ = false;  // one that fits the second alone
    bool open_ = false;        // one that reads differently in the two
};

}  // namespace ImportSupport
