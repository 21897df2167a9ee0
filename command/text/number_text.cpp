/*
 * Converts numbers to text and back without regard to the process locale. numberText raises the
 * precision from 6 digits until the text reads back to the identical double, and falls back to
 * shorter spellings past kNumberTextLimit. It counts those misses and any non-finite values in two
 * static counters that resetNumberTextState clears. formatCText runs vsnprintf under the C locale,
 * and the scan functions advance their pointer only on success.
 */
#include "command/text/number_text.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

locale_t cLocale() {
    // Created once on the first call and kept for the program's life; every C-locale format and
    // read here shares it.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    return loc;
}

std::string printed(double value, int digits, std::chars_format form = std::chars_format::general) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, value, form, digits);
    return std::string(text, r.ptr);
}

// True when the text reads back to the very same double, the sign of a zero included.
bool readsBack(std::string_view text, double value) {
    double back = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), back);
    // Comparing bytes rather than with == tells -0.0 from 0.0, so only a text spelling the sign
    // stands for a negative zero.
    return r.ec == std::errc() && r.ptr == text.data() + text.size() &&
           std::memcmp(&back, &value, sizeof value) == 0;
}

// The same number spelled shorter: no zero before the point, the exponent without its plus sign
// and leading zeros ("-0.03" -> "-.03", "1e-05" -> "1e-5").
std::string compact(std::string text) {
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    // For "-0.03" the sign is 1 and "0." starts at index 1, so one character goes, giving "-.03".
    if (text.compare(sign, 2, "0.") == 0) text.erase(sign, 1);
    const std::size_t e = text.find('e');
    if (e != std::string::npos) {
        std::size_t at = e + 1;
        if (text[at] == '+')
            text.erase(at, 1);
        else if (text[at] == '-')
            ++at;
        // Strips exponent zeros but keeps the last digit: "1e-05" becomes "1e-5" and "1e+00"
        // becomes "1e0".
        while (at + 1 < text.size() && text[at] == '0')
            text.erase(at, 1);
    }
    return text;
}

// The shortest spelling of the `digits`-digit rounding of the value, in the "%g" form or in the
// scientific one.
std::string shortestSpelling(double value, int digits) {
    std::string general = compact(printed(value, digits));
    // Scientific precision counts digits after the point, so digits - 1 gives the same number of
    // significant digits as the general form.
    std::string scientific = compact(printed(value, digits - 1, std::chars_format::scientific));
    return scientific.size() < general.size() ? scientific : general;
}

int& misses() {
    static int count = 0;
    return count;
}

int& nonFinite() {
    static int count = 0;
    return count;
}

const char* skipBlanks(const char* p) {
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    return p;
}

} // namespace

std::string numberText(double value) {
    if (!std::isfinite(value)) {
        ++nonFinite();
        return printed(value, 6);
    }
    int digits = 6;
    std::string text = printed(value, digits);
    // Seventeen significant digits read back to any finite double, so the loop ends by then; 0.1
    // stops at 6 digits as "0.1", while 0.1 + 0.2 needs all 17.
    while (!readsBack(text, value) && digits < 17)
        text = printed(value, ++digits);
    if (text.size() <= kNumberTextLimit) return text;
    // Too long for the reader to take as a number: the same digits spelled shorter, else the
    // closest text that fits.
    std::string shorter = shortestSpelling(value, digits);
    if (shorter.size() <= kNumberTextLimit && readsBack(shorter, value)) return shorter;
    ++misses();
    // Precision is given up one digit at a time until a spelling fits and parses; parsing fails
    // when rounding passes the largest double, as 1.7976931348623157e308 does at two digits
    // (1.8e308).
    for (int d = digits - 1; d > 0; --d) {
        shorter = shortestSpelling(value, d);
        double back = 0;
        auto r = std::from_chars(shorter.data(), shorter.data() + shorter.size(), back);
        if (shorter.size() <= kNumberTextLimit && r.ec == std::errc()) return shorter;
    }
    return shorter;
}

void appendNumberText(std::string& out, double value) {
    out += numberText(value);
}

std::string numberWords(const double* values, std::size_t count) {
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += ' ';
        out += numberText(values[i]);
    }
    return out;
}

std::string numberWords(std::initializer_list<double> values) {
    return numberWords(values.begin(), values.size());
}

int& numberTextMisses() {
    return misses();
}

int& numberTextNonFinite() {
    return nonFinite();
}

void resetNumberTextState() {
    misses() = 0;
    nonFinite() = 0;
}

std::string floatNumberText(float value) {
    if (!std::isfinite(value)) return printed(value, 6);
    // Nine significant digits always read back to a float, so only 6 to 8 are checked and the end
    // returns 9 digits unchecked.
    for (int digits = 6; digits < 9; ++digits) {
        std::string text = printed(value, digits);
        float back = 0;
        auto r = std::from_chars(text.data(), text.data() + text.size(), back);
        if (r.ec == std::errc() && back == value) return text;
    }
    return printed(value, 9);
}

void appendGeneralText(std::string& out, double value, int digits) {
    char text[64];
    auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
    out.append(text, r.ptr);
}

std::string generalText(double value, int digits) {
    std::string out;
    appendGeneralText(out, value, digits);
    return out;
}

void appendFixedText(std::string& out, double value) {
    char text[400]; // the widest double in fixed notation with six decimals fits
    auto r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    out.append(text, r.ptr);
}

std::string fixedText(double value) {
    std::string out;
    appendFixedText(out, value);
    return out;
}

std::string formatCTextV(const char* format, std::va_list args) {
    locale_t previous = uselocale(cLocale());
    std::va_list again;
    // The first vsnprintf consumes args, so the copy feeds the second pass when the 256-byte
    // buffer was too small.
    va_copy(again, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, args);
    std::string out;
    if (n >= 0 && static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, static_cast<std::size_t>(n));
    } else if (n >= 0) {
        // n excludes the terminator vsnprintf writes, hence the extra byte the next resize
        // removes; a negative n leaves the result empty.
        out.resize(static_cast<std::size_t>(n) + 1);
        std::vsnprintf(out.data(), out.size(), format, again);
        out.resize(static_cast<std::size_t>(n));
    }
    va_end(again);
    uselocale(previous);
    return out;
}

std::string formatCText(const char* format, ...) {
    std::va_list args;
    va_start(args, format);
    std::string out = formatCTextV(format, args);
    va_end(args);
    return out;
}

std::optional<double> parseNumberText(std::string_view text) {
    std::size_t first = 0, last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])))
        ++first;
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])))
        --last;
    if (first == last) return std::nullopt;
    if (text[first] == '+') ++first; // from_chars takes no plus sign
    double value = 0;
    auto r = std::from_chars(text.data() + first, text.data() + last, value);
    // Trailing text, an overflow that from_chars reports, and "inf" or "nan" all give nothing; "
    // +2.5 " gives 2.5.
    if (r.ec != std::errc() || r.ptr != text.data() + last || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<long> parseIntegerText(std::string_view text) {
    auto v = parseNumberText(text);
    // Accepts only integral values within 2e9 either side of zero: "3.0" gives 3, while "3.5" and
    // "1e10" give nothing.
    if (!v || *v != std::floor(*v) || std::fabs(*v) > 2e9) return std::nullopt;
    return static_cast<long>(*v);
}

double readCDouble(const char* text, char** end) {
    // strtod_l with the C locale always takes '.' as the decimal point, whatever locale the user
    // has set.
    return strtod_l(text, end, cLocale());
}

bool scanCDouble(const char*& text, double& value) {
    const char* p = skipBlanks(text);
    char* end = nullptr;
    const double v = readCDouble(p, &end);
    if (end == p) return false;
    value = v;
    text = end;
    return true;
}

bool scanCLong(const char*& text, long& value) {
    const char* p = skipBlanks(text);
    char* end = nullptr;
    // errno is restored so the ERANGE that strtol sets on overflow, where it clamps to LONG_MAX or
    // LONG_MIN, reaches no caller.
    const int saved = errno;
    const long v = std::strtol(p, &end, 10);
    errno = saved;
    if (end == p) return false;
    value = v;
    text = end;
    return true;
}

bool scanCWord(const char*& text, std::string& value) {
    const char* p = skipBlanks(text);
    const char* start = p;
    while (*p && !std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    // Leading blanks are skipped; an all-blank rest fails and leaves text where it was.
    if (p == start) return false;
    value.assign(start, p);
    text = p;
    return true;
}
