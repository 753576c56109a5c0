#include "faults/Checks.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <utility>

#include "faults/Scratch.h"

namespace veltrano::faults {
namespace {

std::uint32_t littleEndian32(const std::string &bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string trimmed(const std::string &text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// "%d" text: an optional minus sign and at least one digit.
bool isInteger(const std::string &text) {
    const std::size_t digits = text.starts_with('-') ? 1 : 0;
    return text.size() > digits &&
           std::all_of(text.begin() + static_cast<std::ptrdiff_t>(digits), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

using Key = std::pair<std::string, std::string>; // section, key; lower case

const std::array<Key, 6> kSixKeys = {{{"export_rate", "data_rate"},
                                      {"export_rate", "fraame_rate"},
                                      {"export_size", "x"},
                                      {"export_size", "y"},
                                      {"export_size", "size_index"},
                                      {"codec", "3gpp"}}};

// The offset of the top-level chunk `id`, or nothing.
std::optional<std::size_t> findChunk(const std::string &bytes, const char *id) {
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        if (bytes.compare(at, 4, id) == 0)
            return at;
        at += 8 + littleEndian32(bytes, at + 4);
        at += at % 2;
    }
    return std::nullopt;
}

} // namespace

std::string aviProblem(const std::string &path) {
    const auto bytes = fileBytes(path);
    if (!bytes)
        return "no file " + path;
    if (bytes->size() < 12 || bytes->compare(0, 4, "RIFF") != 0 ||
        bytes->compare(8, 4, "AVI ") != 0)
        return path + " is no RIFF AVI file";
    if (littleEndian32(*bytes, 4) + 8ull != bytes->size())
        return path + ": the RIFF size does not cover the file (unfinished)";
    const auto index = findChunk(*bytes, "idx1");
    if (!index || *index + 8 + littleEndian32(*bytes, *index + 4) != bytes->size())
        return path + ": the chunks do not end with the index (unfinished)";
    return "";
}

int aviVideoFrames(const std::string &path) {
    const auto bytes = fileBytes(path);
    const auto index = bytes && bytes->size() >= 12 ? findChunk(*bytes, "idx1") : std::nullopt;
    if (!index)
        return -1;
    const std::size_t end =
        std::min<std::size_t>(bytes->size(), *index + 8 + littleEndian32(*bytes, *index + 4));
    int frames = 0;
    // Each entry is 16 bytes; stream 0 is the video, its chunks "00dc" or "00db".
    for (std::size_t at = *index + 8; at + 16 <= end; at += 16)
        frames += bytes->compare(at, 3, "00d") == 0;
    return frames;
}

std::vector<std::string> settingsProblems(const std::string &path) {
    const auto bytes = fileBytes(path);
    if (!bytes)
        return {"no settings file " + path};
    std::map<Key, int> counts;
    std::string section;
    std::vector<std::string> problems;
    std::size_t begin = 0;
    while (begin < bytes->size()) {
        const std::size_t end = std::min(bytes->find('\n', begin), bytes->size());
        const std::string line = trimmed(bytes->substr(begin, end - begin));
        begin = end + 1;
        if (line.starts_with('[') && line.find(']') != std::string::npos) {
            section = lower(trimmed(line.substr(1, line.rfind(']') - 1)));
            continue;
        }
        const auto equals = line.find('=');
        if (line.starts_with(';') || equals == std::string::npos)
            continue;
        const Key key{section, lower(trimmed(line.substr(0, equals)))};
        if (std::find(kSixKeys.begin(), kSixKeys.end(), key) == kSixKeys.end())
            continue;
        ++counts[key];
        if (!isInteger(trimmed(line.substr(equals + 1))))
            problems.push_back(key.first + "/" + key.second + " holds no integer: " + line);
    }
    for (const auto &key : kSixKeys) {
        if (counts[key] != 1)
            problems.push_back(key.first + "/" + key.second + " appears " +
                               std::to_string(counts[key]) + " times");
    }
    return problems;
}

std::string describe(const Outcome &outcome) {
    std::string text = outcome.timedOut ? "timed out; " : "";
    text += outcome.exited ? "exit code " + std::to_string(outcome.exitCode)
                           : std::string("killed by signal ") + strsignal(outcome.signal);
    return text + "; stderr:\n" + outcome.standardError;
}

} // namespace veltrano::faults
