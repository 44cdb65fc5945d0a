#pragma once
// UTF-8 texts a player typed or another machine sent, counted and cut by whole characters.
#include <cstddef>
#include <string>

namespace qv {

// Characters (code points) in a UTF-8 text; a broken sequence counts one per byte.
int Utf8Length(const std::string& utf8);
// The text's whole characters that are not control characters (C0, DEL, C1, the line and paragraph
// separators; a broken or overlong sequence is dropped), at most `most` of them.
std::string CleanUtf8(const std::string& utf8, int most);
// The byte offset of character `n` (the end when the text is shorter).
std::size_t Utf8Offset(const std::string& utf8, int n);
// The longest start of a clean text that is at most `bytes` long, cut between characters.
std::string CutUtf8(const std::string& utf8, std::size_t bytes);

}  // namespace qv
