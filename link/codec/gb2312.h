// The one place where text crosses between UTF-8 (inside the program) and GB2312 (on the wire).
#pragma once

#include <string>
#include <string_view>

#include "link/codec/bytes.h"
#include "link/codec/result.h"

namespace orvanta::link {

// UTF-8 text as GB2312 bytes; an error names the first character that GB2312 cannot carry.
Result<Bytes> toGb2312(std::string_view utf8);

// The GB2312 bytes of one UTF-16 code unit (two for a Chinese character, one for ASCII); empty when
// GB2312 has no form for it (or for a lone surrogate).
Bytes gb2312Unit(char16_t unit);

// GB2312 bytes as UTF-8; undecodable bytes become U+FFFD.
std::string fromGb2312(const Bytes& bytes);

}  // namespace orvanta::link
