// SPDX-FileCopyrightText: 2026 The VELTRANO developers
// SPDX-License-Identifier: GPL-3.0-or-later
// A "movie" that only points at other files (a playlist, a concat list, a manifest, a movie
// whose media lie elsewhere) is no movie: the file it points at is never opened, no address is
// ever connected to, and the reason says what the file is.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>

#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <unistd.h>

#include "PlatformTestSupport.h"
#include "platform/MovieReport.h"

namespace {

using namespace veltrano::platform;
using namespace veltrano::platform::test;
using namespace veltrano::test;

// Sees every open of one file, by anyone, from the moment it is made.
class OpenWatch {
public:
    explicit OpenWatch(const std::string &path)
        : m_fd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)),
          m_watch(inotify_add_watch(m_fd, path.c_str(), IN_OPEN)) {}
    ~OpenWatch() { ::close(m_fd); }
    OpenWatch(const OpenWatch &) = delete;
    OpenWatch &operator=(const OpenWatch &) = delete;

    bool watching() const { return m_fd >= 0 && m_watch >= 0; }
    // Whether the file was opened since the last call.
    bool opened() const {
        alignas(inotify_event) char events[4096];
        bool any = false;
        while (::read(m_fd, events, sizeof events) > 0)
            any = true;
        return any;
    }

private:
    int m_fd;
    int m_watch;
};

// A TCP listener on the loopback that takes each connection and closes it at once, counting
// them, for as long as it lives (and a minute at most).
class LoopbackListener {
public:
    LoopbackListener() : m_fd(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_fd, reinterpret_cast<sockaddr *>(&address), size) == 0 &&
            ::listen(m_fd, 8) == 0 &&
            ::getsockname(m_fd, reinterpret_cast<sockaddr *>(&address), &size) == 0)
            m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~LoopbackListener() {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    LoopbackListener(const LoopbackListener &) = delete;
    LoopbackListener &operator=(const LoopbackListener &) = delete;

    int port() const { return m_port; }
    int connections() const { return m_connections; }

private:
    void serve() {
        for (int round = 0; round < 3000 && !m_stop; ++round) {
            pollfd waiting{m_fd, POLLIN, 0};
            if (::poll(&waiting, 1, 20) == 1) {
                const int client = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    ++m_connections;
                    ::close(client);
                }
            }
        }
    }

    int m_fd;
    int m_port = 0;
    std::atomic<int> m_connections{0};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

std::uint32_t readBe32(const std::string &bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::string be32(std::uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16),
            static_cast<char>(value >> 8), static_cast<char>(value)};
}

std::string be16(std::uint16_t value) {
    return {static_cast<char>(value >> 8), static_cast<char>(value)};
}

// Where the box of `type` starts among the boxes in [start, end); npos when there is none.
std::size_t findBox(const std::string &bytes, std::size_t start, std::size_t end,
                    const char *type) {
    for (std::size_t at = start; at + 8 <= end;) {
        const std::uint32_t size = readBe32(bytes, at);
        if (bytes.compare(at + 4, 4, type) == 0)
            return at;
        if (size < 8)
            break;
        at += size;
    }
    return std::string::npos;
}

// A Macintosh alias record naming `target`, as a QuickTime movie refers to media in another file:
// relative (one level up from the movie, one down to the target: the same folder) or absolute.
std::string aliasEntry(const std::string &target, bool relative) {
    const std::string name = target.substr(target.rfind('/') + 1);
    std::string body(10 + 1 + 27 + 12, '\0');
    body += static_cast<char>(name.size());
    body += name + std::string(63 - name.size(), '\0') + std::string(16, '\0');
    body += be16(relative ? 1 : 0) + be16(relative ? 1 : 0) + std::string(16, '\0');
    const std::string path = target + (target.size() % 2 != 0 ? std::string(1, '\0') : "");
    body += be16(2) + be16(static_cast<std::uint16_t>(path.size())) + path; // the absolute path
    body += be16(0xFFFF) + be16(0);                                         // the end
    return be32(static_cast<std::uint32_t>(12 + body.size())) + "alis" + be32(0) + body;
}

// The movie with its first track's data reference turned into an alias of `target`. The fixture
// maker writes the index last, so growing it moves none of the media data.
std::string withExternalMedia(std::string movie, const std::string &target, bool relative) {
    std::vector<std::size_t> chain;
    std::size_t start = 0;
    std::size_t end = movie.size();
    for (const char *type : {"moov", "trak", "mdia", "minf", "dinf", "dref"}) {
        const std::size_t box = findBox(movie, start, end, type);
        if (box == std::string::npos)
            return {};
        chain.push_back(box);
        start = box + 8;
        end = box + readBe32(movie, box);
    }
    const std::string entry = aliasEntry(target, relative);
    const std::string dref =
        be32(static_cast<std::uint32_t>(16 + entry.size())) + "dref" + be32(0) + be32(1) + entry;
    const std::size_t oldSize = readBe32(movie, chain.back());
    movie.replace(chain.back(), oldSize, dref);
    chain.pop_back();
    for (const std::size_t box : chain)
        movie.replace(box, 4, be32(readBe32(movie, box) + dref.size() - oldSize));
    return movie;
}

struct Pointer {
    const char *name;
    // What the "movie" holds, pointing at `target` (absolute, beside it) or at `url`.
    std::string (*content)(const std::string &target, const std::string &url);
    const char *reasonPart;
};

std::string hlsPlaylist(const std::string &entry) {
    return "#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.0,\n" + entry + "\n#EXT-X-ENDLIST\n";
}

std::string dashManifest(const std::string &base) {
    return "<?xml version=\"1.0\"?>\n<MPD xmlns=\"urn:mpeg:dash:schema:mpd:2011\" type=\"static\" "
           "mediaPresentationDuration=\"PT1S\" minBufferTime=\"PT1S\" "
           "profiles=\"urn:mpeg:dash:profile:isoff-on-demand:2011\">\n<Period>\n"
           "<AdaptationSet mimeType=\"video/3gpp\"><Representation id=\"1\" bandwidth=\"100000\" "
           "width=\"176\" height=\"144\"><BaseURL>" +
           base + "</BaseURL></Representation></AdaptationSet>\n</Period>\n</MPD>\n";
}

std::string besideTarget(const std::string &target) {
    return target.substr(target.rfind('/') + 1);
}

class PointingFile : public testing::TestWithParam<Pointer> {};

TEST_P(PointingFile, IsNoMovieAndWhatItPointsAtIsNeverRead) {
    ScratchFolder folder;
    veltrano::clipgen::ClipSpec spec;
    spec.seconds = 1.0;
    const std::string target = makeClip(folder.file("private.3gp"), spec);
    ASSERT_FALSE(target.empty());
    LoopbackListener listener;
    ASSERT_NE(listener.port(), 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(listener.port()) + "/private.ts";
    const std::string source = folder.file("clip.3gp");
    writeBytes(source, GetParam().content(target, url));
    OpenWatch watch(target);
    ASSERT_TRUE(watch.watching());

    resetMovieReport();
    OSErr error = noErr;
    Movie movie = openMovie(source, error);
    const ExportResult exported = convertMovie(source, source + ".AVI", 0, 0);

    EXPECT_EQ(movie, nullptr);
    EXPECT_EQ(error, invalidMovie);
    EXPECT_EQ(exported.openError, invalidMovie);
    const MovieReport report = currentMovieReport();
    EXPECT_EQ(report.failedPath, source);
    EXPECT_NE(report.failureReason.find(GetParam().reasonPart), std::string::npos)
        << report.failureReason;
    EXPECT_FALSE(watch.opened()) << "the file pointed at was opened";
    EXPECT_EQ(listener.connections(), 0) << "the address pointed at was connected to";
    EXPECT_EQ(folderEntries(folder.path()), (std::vector<std::string>{"clip.3gp", "private.3gp"}));
    // The watch does see an open, so its silence above means something.
    ::close(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    EXPECT_TRUE(watch.opened());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PointingFile,
    testing::Values(
        Pointer{"HlsPlaylistOfAFile",
                [](const std::string &target, const std::string &) {
                    return hlsPlaylist("file://" + target);
                },
                "Apple HTTP Live Streaming (hls)"},
        Pointer{"HlsPlaylistOfAnAddress",
                [](const std::string &, const std::string &url) { return hlsPlaylist(url); },
                "(hls)"},
        Pointer{"ConcatList",
                [](const std::string &target, const std::string &) {
                    return "ffconcat version 1.0\nfile '" + besideTarget(target) + "'\n";
                },
                "(concat)"},
        Pointer{"DashManifest",
                [](const std::string &target, const std::string &) {
                    return dashManifest(besideTarget(target));
                },
                "(dash)"},
        Pointer{"DashManifestOfAnAddress",
                [](const std::string &, const std::string &url) { return dashManifest(url); },
                "(dash)"},
        Pointer{"MovieWithMediaBesideIt",
                [](const std::string &target, const std::string &) {
                    return withExternalMedia(readBytes(target).value_or(""), target, true);
                },
                "it refers to "},
        Pointer{"MovieWithMediaAtAnAbsolutePath",
                [](const std::string &target, const std::string &) {
                    return withExternalMedia(readBytes(target).value_or(""), target, false);
                },
                "it refers to "}),
    [](const auto &testInfo) { return std::string(testInfo.param.name); });

} // namespace
