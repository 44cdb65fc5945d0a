#pragma once
// A settings file read as one record of declared fields: wrong types and unknown keys are refused
// with the file and the field named.
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/core/Engine.h"

namespace qv {

template <class T>
T ReadRecordFile(const std::filesystem::path& file) {
    T record;
    const Json j = ParseJsonFile(file);
    try {
        DecodeRecord(j, record, nullptr);
    } catch (const DataError& e) {
        throw DataError(file.string() + ": " + e.what());
    }
    return record;
}

}  // namespace qv
