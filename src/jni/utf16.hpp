#pragma once
// UTF-8 <-> UTF-16 for the Java bridge. Java strings cross JNI as UTF-16 (GetStringChars,
// NewString), never as JNI's "modified UTF-8", which writes NUL as two bytes and characters
// outside the 16-bit range as two three-byte halves that no UTF-8 reader takes.

#include <string>
#include <string_view>

namespace jni {

/// UTF-16 of a UTF-8 text. A malformed sequence (a stray continuation byte, a truncated or
/// overlong sequence, an encoded surrogate, a value above U+10FFFF) becomes U+FFFD, so whatever
/// the game holds reaches Java as text. NUL passes through.
[[nodiscard]] std::u16string utf8ToUtf16(std::string_view text);

/// UTF-8 of a UTF-16 text. A lone surrogate (which Java strings may hold) becomes U+FFFD.
[[nodiscard]] std::string utf16ToUtf8(std::u16string_view text);

}  // namespace jni
