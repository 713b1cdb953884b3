// The virtual reader's dispatch: the family's command tables, then (HF family) the card field.
#include "sim/virtual_reader.h"

#include <array>

#include "sim/commands.h"
#include "sim/reply_frame.h"

namespace orvanta::sim {
namespace {

// Each command byte's handler in one family: the first row of the tables that the family knows.
using Handlers = std::array<CommandHandler, 256>;

// Value initialisation leaves every slot null, which dispatch reads as "not known". A slot is
// filled only while null, so the order of the tables decides: for a code in two of them, the
// system row wins over the UHF one, and that over the WiFi one.
Handlers handlersOf(Family family) {
    Handlers handlers{};
    for (auto table : {systemCommands(), uhfCommands(), wifiCommands()})
        for (const Command& c : table)
            if ((family == Family::Uhf ? c.uhf : c.hf) && !handlers[c.code])
                handlers[c.code] = c.handler;
    return handlers;
}

const Handlers& handlers(Family family) {
    // Both tables are built once, on the first call for either family, and the language guards
    // that against concurrent first calls. The returned reference stays valid for later calls.
    static const Handlers uhf = handlersOf(Family::Uhf);
    static const Handlers hf = handlersOf(Family::Hf);
    return family == Family::Uhf ? uhf : hf;
}

}  // namespace

VirtualReader::VirtualReader(Family family) : family_(family), state_(family) {}

std::optional<link::Bytes> VirtualReader::handleFrame(const link::Bytes& request) {
    if (request.empty())
        return std::nullopt;
    // Parsing needs nothing but the request, so it runs before the lock is taken.
    const auto parsed = parseRequest(request);
    std::lock_guard lock(mutex_);
    if (!parsed) {
        // A malformed frame is still answered to the address it seems to carry, its second byte. A
        // request of one byte has none, so the reader's own address stands in; reading that
        // setting needs the lock.
        const std::uint8_t address = request.size() > 1 ? request[1] : state_.settings.address;
        return frameReply(address, Reply::fail(code::kBadFormat));
    }
    return frameReply(parsed->address, dispatch(parsed->command, parsed->params));
}

link::Bytes VirtualReader::handleModuleFrame(const link::Bytes& frame) {
    std::lock_guard lock(mutex_);
    return moduleFrameAnswer(state_, frame);
}

Reply VirtualReader::handleCommand(std::uint8_t command, const link::Bytes& params) {
    std::lock_guard lock(mutex_);
    return dispatch(command, params);
}

// Expects the caller to hold the lock and takes none itself: the mutex is not recursive, so a
// handler that called back into the reader's public methods would lock it twice.
Reply VirtualReader::dispatch(std::uint8_t command, const link::Bytes& params) {
    if (const CommandHandler handler = handlers(family_)[command])
        return handler(state_, params);
#ifdef ORVANTA_SIM_HAS_HF_FIELD
    // The card field is asked only about commands without a table handler; if it gives no reply
    // either, the command ends as unknown.
    if (family_ == Family::Hf)
        if (auto reply = state_.hf.handle(command, params))
            return std::move(*reply);
#endif
    return Reply::fail(code::kUnknownCommand);
}

void VirtualReader::startTagStream(StreamOptions options, TagStream::Clock clock) {
    // Clearing, replacing the stream and its first advance happen under one lock, so no request
    // sees the field halfway through the change.
    with([&](ReaderState& s) {
        s.module.clear();
        s.stream = std::make_shared<TagStream>(std::move(options), std::move(clock));
        s.stream->advance(s.module);
    });
}

void VirtualReader::startTagField(FieldOptions options, TagField::Clock clock) {
    with([&](ReaderState& s) {
        s.module.clear();
        s.stream.reset();
        s.field = std::make_shared<TagField>(std::move(options), std::move(clock));
        s.field->advance(s.module);
    });
}

ReaderSettings VirtualReader::settings() const {
    // The lambda returns by value, so the caller gets a copy taken under the lock.
    return with([](const ReaderState& s) { return s.settings; });
}

TagId VirtualReader::placeTag(TagContents contents) {
    return with([&](ReaderState& s) { return s.module.place(std::move(contents)); });
}

bool VirtualReader::removeTag(TagId id) {
    return with([id](ReaderState& s) { return s.module.remove(id); });
}

void VirtualReader::clearTags() {
    with([](ReaderState& s) { s.module.clear(); });
}

std::optional<Gen2Tag> VirtualReader::tag(TagId id) const {
    // Copies the tag before the lock is released; the pointer itself could dangle once another
    // thread removes the tag.
    return with([id](const ReaderState& s) -> std::optional<Gen2Tag> {
        const Gen2Tag* t = s.module.tag(id);
        return t ? std::optional<Gen2Tag>(*t) : std::nullopt;
    });
}

void VirtualReader::setCustomOutputByte(std::uint8_t value) {
    with([value](ReaderState& s) { s.settings.format.custom = value; });
}

}  // namespace orvanta::sim
