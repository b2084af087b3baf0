// Writing a desktop picture and reading a snapshot, as 8-bit RGB PNG files.
#pragma once

#include <optional>
#include <string>

#include "tests/saver/reference_model.h"

bool WritePng(const std::string& path, const ModelImage& image);
std::optional<ModelImage> ReadPng(const std::string& path);
