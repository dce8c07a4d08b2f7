#include "rtl/ParamText.h"

#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "rtl/SysUtils.h"

namespace rtl {

namespace {

constexpr std::string_view kEqMark = "&eq%";
constexpr std::string_view kLimMark = "&lim%";
constexpr auto npos = std::string_view::npos;

// The end of the piece that starts at pos: the next ";" or the end.
std::size_t PieceEnd(std::string_view s, std::size_t pos) {
    const std::size_t hit = s.find(';', pos);
    return hit == npos ? s.size() : hit;
}

// Whether t holds ";;" (an empty piece); sixteen bytes at a time where the
// processor has SSE2.
bool HasDoubleSeparator(std::string_view t) {
    bool last = false;  // the byte in front of i is ";"
    std::size_t i = 0;
#ifdef __SSE2__
    const __m128i semi = _mm_set1_epi8(';');
    for (; i + 16 <= t.size(); i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.data() + i));
        const unsigned m = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, semi)));
        if ((m & (m >> 1)) || ((m & 1u) && last)) return true;
        last = (m >> 15) != 0;
    }
#endif
    for (; i < t.size(); ++i) {
        const bool here = t[i] == ';';
        if (here && last) return true;
        last = here;
    }
    return false;
}

// Appends every non-empty piece of t, each followed by ";". Text without
// empty pieces (the usual case) is copied in one piece.
void AppendPieces(std::string& out, std::string_view t) {
    if (t.empty()) return;
    if (t.front() != ';' && !HasDoubleSeparator(t)) {
        out.append(t);
        if (t.back() != ';') out += ';';
        return;
    }
    for (std::size_t pos = 0; pos < t.size();) {
        const std::size_t end = PieceEnd(t, pos);
        if (end > pos) out.append(t.substr(pos, end - pos)).append(";");
        pos = end + 1;
    }
}

// params with the item at [at.Begin, at.End) replaced and rebuilt: every non-empty piece followed by ";".
// The item becomes name "=" value, or is left out without keep.
std::string Rebuild(std::string_view s, const ParamSpan& at, bool keep, std::string_view name = {},
                    std::string_view value = {}) {
    std::string out;
    out.reserve(s.size() + name.size() + value.size() + 2);
    AppendPieces(out, s.substr(0, at.Begin));
    if (keep) out.append(name).append("=").append(value).append(";");
    if (at.End < s.size()) AppendPieces(out, s.substr(at.End + 1));
    return out;
}

// text with each occurrence of a marker replaced by its character, in one
// pass. "&eq%" and "&lim%" cannot overlap, so this is the same as replacing
// one marker after the other.
std::string DecodeView(std::string_view text) {
    std::size_t amp = text.find('&');
    if (amp == npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    std::size_t run = 0;
    for (; amp != npos; amp = text.find('&', amp)) {
        const std::string_view rest = text.substr(amp);
        std::size_t markLength = 0;
        char ch = 0;
        if (rest.starts_with(kEqMark)) { markLength = kEqMark.size(); ch = '='; }
        else if (rest.starts_with(kLimMark)) { markLength = kLimMark.size(); ch = ';'; }
        if (!markLength) { ++amp; continue; }
        out.append(text.substr(run, amp - run));
        out += ch;
        amp += markLength;
        run = amp;
    }
    out.append(text.substr(run));
    return out;
}

}  // namespace

ParamSpan FindParamPair(std::string_view params, std::string_view name, bool skipEmptyValue) {
    const std::size_t n = name.size();
    if (name.find_first_of(";=") != npos) return {};  // no item's name holds either
    // Jump from "=" to "=": a candidate is the n bytes in front of an "="
    // that start an item (the string's start or behind a ";") and equal the
    // name; they hold no ";" and no "=", so this "=" is the item's first.
    for (std::size_t eq = params.find('='); eq != npos; eq = params.find('=', eq + 1)) {
        if (eq < n) continue;
        const std::size_t begin = eq - n;
        if ((begin > 0 && params[begin - 1] != ';') || !SameText(params.substr(begin, n), name)) continue;
        if (skipEmptyValue && (eq + 1 == params.size() || params[eq + 1] == ';')) continue;
        return {begin, PieceEnd(params, eq), n};
    }
    return {};
}

std::string EncodeParamText(std::string_view text) {
    std::size_t hit = text.find_first_of("=;");
    if (hit == npos) return std::string(text);
    std::string out;
    out.reserve(text.size() + 8);
    std::size_t run = 0;
    for (; hit != npos; hit = text.find_first_of("=;", run)) {
        out.append(text.substr(run, hit - run));
        out.append(text[hit] == '=' ? kEqMark : kLimMark);
        run = hit + 1;
    }
    out.append(text.substr(run));
    return out;
}

std::string DecodeParamText(std::string_view text) { return DecodeView(text); }

std::string GetParamValue(std::string_view params, std::string_view name) {
    const ParamSpan at = FindParamPair(params, name, true);
    if (at.Begin == npos) return {};
    return DecodeView(params.substr(at.Begin + at.NameLength + 1, at.End - at.Begin - at.NameLength - 1));
}

std::string SetParamValue(std::string_view params, std::string_view name, std::string_view value) {
    const std::string encoded = EncodeParamText(value);
    std::string out;
    if (params.empty()) {
        out.reserve(name.size() + 1 + encoded.size());
        out.append(name).append("=").append(encoded);
        return out;
    }
    const ParamSpan at = FindParamPair(params, name, false);
    if (at.Begin != npos) {
        // The item keeps the name it was stored under.
        return Rebuild(params, at, true, params.substr(at.Begin, at.NameLength), encoded);
    }
    out.reserve(params.size() + name.size() + encoded.size() + 2);
    out.append(params);
    if (out.back() != ';') out += ';';
    out.append(name).append("=").append(encoded);
    return out;
}

std::string DeleteParam(std::string_view params, std::string_view name) {
    const ParamSpan at = FindParamPair(params, name, false);
    if (at.Begin == npos) return std::string(params);
    return Rebuild(params, at, false);
}

}  // namespace rtl
