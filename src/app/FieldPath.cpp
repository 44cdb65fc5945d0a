/*
 * Splits a field path into names and steps, then follows the steps through a JSON value. Parse
 * judges only the form of the text; whether an index or key exists is found by Walk, which Get and
 * Set share. The value handed in is already the field's own, so the field name serves there only
 * to word the errors.
 */
#include "app/FieldPath.h"

#include <cctype>
#include <nlohmann/json.hpp>

namespace qv {

namespace {
// The cast matters: isalnum is undefined for a negative char, which bytes beyond ASCII can be.
bool NameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Writes the first upTo steps back as text, leaving out the step at upTo itself: field "list" with
// steps [3] and .level gives "list[3]" for upTo 1.
std::string StepsText(const std::string& field, const std::vector<FieldPath::Step>& steps, std::size_t upTo) {
    // Appended piecewise: "literal" + temporary trips a false g++ 12 -Wrestrict warning.
    std::string s = field;
    for (std::size_t i = 0; i < upTo && i < steps.size(); ++i) {
        if (steps[i].isIndex) {
            s += '[';
            s += std::to_string(steps[i].index);
            s += ']';
        } else {
            s += '.';
            s += steps[i].key;
        }
    }
    return s;
}
}  // namespace

// One pass from left to right with i as the shared position: "Cards.list[3].level" gives component
// Cards, field list, then an index step 3 and a key step level. Without needsComponent the first
// name is the field and the component stays empty.
FieldPath FieldPath::Parse(const std::string& text, bool needsComponent) {
    FieldPath p;
    p.text_ = text;
    auto bad = [&](const std::string& why) { return DataError("bad field path \"" + text + "\": " + why); };
    std::size_t i = 0;
    // Consumes the name at i and may return an empty string, so each use checks for that.
    auto name = [&]() {
        std::size_t start = i;
        while (i < text.size() && NameChar(text[i])) ++i;
        return text.substr(start, i - start);
    };
    if (needsComponent) {
        p.component_ = name();
        if (p.component_.empty()) throw bad("expected COMPONENT.FIELD");
        if (i >= text.size() || text[i] != '.') throw bad("expected COMPONENT.FIELD");
        ++i;
    }
    p.field_ = name();
    if (p.field_.empty())
        throw bad(needsComponent ? "expected a field name after the component" : "expected a field name");
    while (i < text.size()) {
        if (text[i] == '.') {
            ++i;
            Step s;
            s.key = name();
            if (s.key.empty()) throw bad("expected a name after '.'");
            p.steps_.push_back(std::move(s));
        } else if (text[i] == '[') {
            ++i;
            std::size_t start = i;
            while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i;
            // Refuses "[]", "[-1]" and an unclosed "[3" alike; the end of the text is tested
            // before the character is read.
            if (i == start || i >= text.size() || text[i] != ']')
                throw bad("expected [INDEX] with a whole number");
            Step s;
            s.isIndex = true;
            // Any index past 10 digits is out of every array's range; refuse it rather than
            // overflow the number.
            if (i - start > 10) throw bad("index " + text.substr(start, i - start) + " is too large");
            s.index = std::stoull(text.substr(start, i - start));
            ++i;
            p.steps_.push_back(std::move(s));
        } else {
            throw bad(std::string("unexpected '") + text[i] + "'");
        }
    }
    return p;
}

// Never adds anything: each step is checked for kind and presence before it is taken. With no
// steps the result is the value itself.
Json& FieldPath::Walk(Json& value) const {
    Json* at = &value;
    for (std::size_t n = 0; n < steps_.size(); ++n) {
        const Step& s = steps_[n];
        // Covers only the steps already taken, so a message names the place reached and then what
        // is wrong there.
        std::string where = StepsText(field_, steps_, n);
        if (s.isIndex) {
            if (!at->is_array()) throw DataError(where + " is not an array (found " + JsonKind(*at) + ")");
            if (s.index >= at->size())
                throw DataError(where + "[" + std::to_string(s.index) + "]: index out of range (" + where +
                                " has " + std::to_string(at->size()) + " entries)");
            at = &(*at)[s.index];
        } else {
            if (!at->is_object()) throw DataError(where + " is not a record (found " + JsonKind(*at) + ")");
            auto it = at->find(s.key);
            if (it == at->end()) {
                std::string names;
                for (auto k = at->begin(); k != at->end(); ++k)
                    names += (names.empty() ? "" : ", ") + k.key();
                throw DataError(where + " has no field \"" + s.key + "\" (fields: " + names + ")");
            }
            at = &*it;
        }
    }
    return *at;
}

// The cast lets both callers share Walk, which does not modify the value. The result points into
// value and must not outlive it.
const Json& FieldPath::Get(const Json& value) const { return Walk(const_cast<Json&>(value)); }

// Replaces the part whatever its kind; a missing step throws before anything is assigned.
void FieldPath::Set(Json& value, const Json& part) const { Walk(value) = part; }

}  // namespace qv
