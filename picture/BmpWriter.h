#pragma once
// The 24-bit Windows bitmap writer of the Save command and the command-line
// tool.

#include <string>

#include "PictureFile.h"

// The whole file's bytes; a null image throws std::invalid_argument.
std::string encodeBmp(const QImage& image);
// Encode and replace `path`; throw FileWriteError when the file cannot be
// created or written.
void writeBmp(const QImage& image, const std::string& path, Durability durability = Durability::Flushed);
