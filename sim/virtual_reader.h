// The virtual reader: request frame bytes in, answer frame bytes out, with its own state.
// Thread-safe: every call takes the reader's lock, so a link thread can exchange while tests or
// the window place tags and cards.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <utility>

#include "link/codec/bytes.h"
#include "sim/family.h"
#include "sim/reader_state.h"
#include "sim/reply.h"

namespace orvanta::sim {

class VirtualReader {
public:
    explicit VirtualReader(Family family = Family::Uhf);

    Family family() const { return family_; }

    // The answer to one request frame, framed with the request's address byte. Malformed frames
    // (bad start or end byte, length not matching, bad check, no command byte) answer 01 85;
    // commands the family does not know answer 01 8F. Only an empty request (nothing reached the
    // reader) gets no answer.
    std::optional<link::Bytes> handleFrame(const link::Bytes& request);

    // One module frame from the serial port and the module's answer.
    link::Bytes handleModuleFrame(const link::Bytes& frame);

    // The reply to one command, before framing.
    Reply handleCommand(std::uint8_t command, const link::Bytes& params);

    // Runs `f` on the reader's state under its lock: placing tags and cards, reading memory back,
    // changing what the WiFi module sees. Keep no reference to the state past the call.
    template <class F>
    decltype(auto) with(F&& f) {
        std::lock_guard lock(mutex_);
        return std::forward<F>(f)(state_);
    }
    template <class F>
    decltype(auto) with(F&& f) const {
        std::lock_guard lock(mutex_);
        return std::forward<F>(f)(std::as_const(state_));
    }

    // Short forms of `with` for the common cases.
    ReaderSettings settings() const;
    TagId placeTag(TagContents contents);
    bool removeTag(TagId id);
    void clearTags();
    std::optional<Gen2Tag> tag(TagId id) const;
    // Empties the field and lays blank tags on it one after another from now on, timed by
    // `clock`.
    void startTagStream(StreamOptions options, TagStream::Clock clock);
    // Empties the field and lays many tags on it at once, coming and going by `clock`.
    void startTagField(FieldOptions options, TagField::Clock clock);

    // The custom output byte that the format read-back reports (no command sets it).
    void setCustomOutputByte(std::uint8_t value);

private:
    Reply dispatch(std::uint8_t command, const link::Bytes& params);

    const Family family_;
    mutable std::mutex mutex_;
    ReaderState state_;
};

}  // namespace orvanta::sim
