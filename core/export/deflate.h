#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace velkaron {

// A raw deflate stream (RFC 1951) of data, made for pictures: each byte
// either starts a copy of the pixel before it (3 bytes back) or of the row
// above it (row_bytes back, when that is 32 KiB or less), whichever is
// longer, or is written as it is, all in one block, in Huffman codes made
// for the picture (or the fixed codes when those come out shorter). A
// screen's flat areas and repeated rows shrink to a few bits; any data, a
// picture or not, comes back byte for byte through any inflater. Fast
// enough to run for every picture of a large batch.
std::vector<std::uint8_t> DeflatePicture(std::span<const std::uint8_t> data, std::size_t row_bytes);

// The CRC-32 of data as ZIP and PNG use it (polynomial 0xEDB88320), going
// on from crc, the value for the bytes before data (0 for none).
std::uint32_t Crc32(std::span<const std::uint8_t> data, std::uint32_t crc = 0);

// The same value as Crc32, found faster for data of rows of row_bytes
// each that often repeat the row before (as a screen's rows do): a
// repeated row's share is carried over from the row before instead of
// being worked out again.
std::uint32_t Crc32OfRows(std::span<const std::uint8_t> data, std::size_t row_bytes,
                          std::uint32_t crc = 0);

}  // namespace velkaron
