/*
 * Parses JSON text under fixed bounds on depth, keys and array length, in one pass over the
 * parser's SAX events. BoundsCount does the counting, CountingSax feeds it one call per event, and
 * BuildingSax adds the document on top. Each event is counted first and stored only if the count
 * allows it. A false return from a handler stops the parser, so the problem text is set at most
 * once per parse. An empty problem after a failed parse therefore means the text itself was
 * malformed.
 */
#include "platform/protocol/JsonLimits.h"

#include <utility>
#include <vector>

namespace protocol {

namespace {

// What the bounds are about, counted from the parser's events: every value that starts in an
// array is one of its elements, every key one of its object's keys and of the document's.
class BoundsCount {
public:
    const std::string& problem() const { return problem_; }

    // Counts before comparing, so element 100,000 still passes and element 100,001 fails. A value
    // in an object is not counted here, since its key was counted already, and the top-level value
    // has no container to count it.
    bool element() {
        if (!open_.empty() && !open_.back().object && ++open_.back().members > max_array_length) {
            return fail("has an array of more than " + std::to_string(max_array_length) +
                        " elements");
        }
        return true;
    }
    bool open(bool object) {
        // A container is itself an element of the array around it, so it is counted there before
        // it becomes the innermost one.
        if (!element()) {
            return false;
        }
        // Tested before the push: with 64 containers open the next one is refused, so exactly 64
        // levels pass.
        if (open_.size() >= max_json_depth) {
            return fail("nests deeper than " + std::to_string(max_json_depth) + " levels");
        }
        open_.push_back({object});
        return true;
    }
    bool key() {
        // A key arrives only inside an object, so open_ is not empty here. Repeated keys count
        // each time, although the built document keeps one entry for them.
        if (++open_.back().members > max_object_keys) {
            return fail("has an object of more than " + std::to_string(max_object_keys) + " keys");
        }
        if (++keys_ > max_json_keys) {
            return fail("has more than " + std::to_string(max_json_keys) + " keys in all");
        }
        return true;
    }
    void close() { open_.pop_back(); }

private:
    struct Open {
        bool object;
        std::size_t members = 0;
    };

    // Returns false so that a caller can record the problem and stop the parser in one statement.
    bool fail(std::string problem) {
        problem_ = std::move(problem);
        return false;
    }

    // The containers around the current position, innermost last; its size is the depth.
    std::vector<Open> open_;
    std::size_t keys_ = 0;
    std::string problem_;
};

// nlohmann's SAX interface over the counts alone.
template <class Json>
class CountingSax {
public:
    using number_integer_t = typename Json::number_integer_t;
    using number_unsigned_t = typename Json::number_unsigned_t;
    using number_float_t = typename Json::number_float_t;
    using string_t = typename Json::string_t;
    using binary_t = typename Json::binary_t;

    bool null() { return bounds.element(); }
    bool boolean(bool) { return bounds.element(); }
    bool number_integer(number_integer_t) { return bounds.element(); }
    bool number_unsigned(number_unsigned_t) { return bounds.element(); }
    bool number_float(number_float_t, const string_t&) { return bounds.element(); }
    bool string(string_t&) { return bounds.element(); }
    bool binary(binary_t&) { return bounds.element(); }
    bool start_object(std::size_t) { return bounds.open(true); }
    bool key(string_t&) { return bounds.key(); }
    bool end_object() {
        bounds.close();
        return true;
    }
    bool start_array(std::size_t) { return bounds.open(false); }
    bool end_array() {
        bounds.close();
        return true;
    }
    // Leaves the problem text empty, which is how parse_json tells malformed text from a passed
    // bound.
    bool parse_error(std::size_t, const std::string&, const typename Json::exception&) {
        return false;
    }

    BoundsCount bounds;
};

// The same counts, and the document built as they pass.
template <class Json>
class BuildingSax : public CountingSax<Json> {
    using Base = CountingSax<Json>;

public:
    // In this and the handlers below, && keeps a value that passes a bound from being stored.
    bool null() { return Base::null() && place(Json(nullptr)); }
    bool boolean(bool value) { return Base::boolean(value) && place(Json(value)); }
    bool number_integer(typename Base::number_integer_t value) {
        return Base::number_integer(value) && place(Json(value));
    }
    bool number_unsigned(typename Base::number_unsigned_t value) {
        return Base::number_unsigned(value) && place(Json(value));
    }
    bool number_float(typename Base::number_float_t value, const typename Base::string_t& text) {
        return Base::number_float(value, text) && place(Json(value));
    }
    bool string(typename Base::string_t& value) {
        return Base::string(value) && place(Json(std::move(value)));
    }
    bool binary(typename Base::binary_t&) { return false; } // never in JSON text
    bool start_object(std::size_t size) { return Base::start_object(size) && open(Json::object()); }
    bool key(typename Base::string_t& name) {
        if (!Base::key(name)) {
            return false;
        }
        // operator[] creates the entry as null until its value arrives. A nested object's keys
        // overwrite slot_, which does no harm: the outer object needs it again only after its own
        // next key.
        slot_ = &(*open_.back())[name]; // a repeated key keeps its last value, as the parser's
        return true;
    }
    bool end_object() {
        open_.pop_back();
        return Base::end_object();
    }
    bool start_array(std::size_t size) { return Base::start_array(size) && open(Json::array()); }
    bool end_array() {
        open_.pop_back();
        return Base::end_array();
    }

    Json document;

private:
    // Where a value goes: the document, the open array's end, or the slot of the last key.
    // Nothing is added to a container while one of its members is open, so the pointers held
    // stay valid.
    Json* put(Json value) {
        // For {"a":[1,2]} the object becomes the document, the array goes into the slot of "a",
        // and 1 and 2 are appended to that array, which is then the last entry of open_.
        if (open_.empty()) {
            document = std::move(value);
            return &document;
        }
        Json& parent = *open_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        *slot_ = std::move(value);
        return slot_;
    }
    bool place(Json value) {
        put(std::move(value));
        return true;
    }
    bool open(Json container) {
        // Keeps the address where the container now rests, not that of the moved argument, so that
        // its members are added in place.
        open_.push_back(put(std::move(container)));
        return true;
    }

    // Addresses of the open containers inside document, outermost first. They point into this
    // object, so it must not be copied or moved during a parse.
    std::vector<Json*> open_;
    Json* slot_ = nullptr;
};

} // namespace

template <class Json>
engine::Result<Json> parse_json(std::string_view text) {
    BuildingSax<Json> sax;
    // sax_parse is strict by default: anything but whitespace after the document is an error too.
    if (!Json::sax_parse(text.begin(), text.end(), &sax)) {
        const std::string& problem = sax.bounds.problem();
        return engine::Error{problem.empty() ? "is not valid JSON" : problem};
    }
    // document is a member, so without std::move it would be copied whole.
    return std::move(sax.document);
}

// The template's body is visible only here, so another JSON type needs its own line here and in
// the header.
template engine::Result<nlohmann::json> parse_json(std::string_view);
template engine::Result<nlohmann::ordered_json> parse_json(std::string_view);

std::string json_limit_problem(std::string_view text) {
    CountingSax<nlohmann::json> sax;
    // The result is not needed: a syntax error leaves the problem empty, while a bound passed
    // before the faulty spot is still reported.
    nlohmann::json::sax_parse(text.begin(), text.end(), &sax);
    return sax.bounds.problem();
}

} // namespace protocol
