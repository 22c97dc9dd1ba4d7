// The program on the screens that remote and virtual desktops run: 15 or 16 bits per pixel (xrdp,
// VNC servers), 30 (deep-colour screens), and a server that shares no memory with the program, as
// over ssh -X; and on a display forwarded as ssh -X forwards it. Each scenario takes the same steps on such a
// screen of its own and on the suite's 24-bit one. The other screen shows every pixel where the 24-bit one
// does, in that pixel's colour as its depth holds it; and the colours the panel takes and OK applies are the
// stored ones, exactly, whatever the screen can show of them.

#include "RealWindowFixture.h"

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace realwindow {
namespace {

struct Screen {
    const char* name;
    ScreenSetup setup;
    std::array<int, 3> bits; // of red, green and blue in a pixel
};

void PrintTo(const Screen& s, std::ostream* os) {
    *os << s.name;
}

// An 8-bit channel value as a channel of fewer bits holds it, truncated or rounded, and read back
// as XSession::Grab scales it. Deeper channels hold every 8-bit value exactly.
std::array<int, 2> Held(int value, int bits) {
    if (bits >= 8)
        return {value, value};
    const int top = (1 << bits) - 1;
    const auto back = [&](int kept) { return kept * 255 / top; };
    return {back(value >> (8 - bits)), back((value * top + 127) / 255)};
}

// Whether a pixel read from the screen is the colour as the screen's depth holds it.
bool Holds(Rgb got, Rgb colour, const std::array<int, 3>& bits) {
    const std::array<int, 3> g{got.r, got.g, got.b}, c{colour.r, colour.g, colour.b};
    for (std::size_t i = 0; i < 3; ++i) {
        const auto held = Held(c[i], bits[i]);
        if (g[i] != held[0] && g[i] != held[1])
            return false;
    }
    return true;
}

// Where the other screen departs from the 24-bit one. Pixels of one flat colour (with all eight
// neighbours alike) must be that colour as the depth holds it. Smoothed text edges are blended at the
// screen's own depth and may lie a few of its steps away.
struct Likeness {
    int flatOff = 0, edgeOff = 0;
    Point first{-1, -1};
    Rgb want = kUnread, got = kUnread;
};

std::ostream& operator<<(std::ostream& os, const Likeness& l) {
    return os << l.flatOff << " flat pixels and " << l.edgeOff << " edge pixels off, the first at " << l.first
              << ": " << l.got << " where the 24-bit screen shows " << l.want;
}

Likeness Compare(const Picture& reference, const Picture& other, const std::array<int, 3>& bits) {
    Likeness l;
    if (reference.Width() != other.Width() || reference.Height() != other.Height()) {
        l.flatOff = 1;
        return l;
    }
    for (int y = 0; y < reference.Height(); ++y)
        for (int x = 0; x < reference.Width(); ++x) {
            const Rgb want = reference.At(x, y);
            bool flat = true;
            for (int ny = std::max(y - 1, 0); flat && ny <= std::min(y + 1, reference.Height() - 1); ++ny)
                for (int nx = std::max(x - 1, 0); flat && nx <= std::min(x + 1, reference.Width() - 1); ++nx)
                    flat = reference.At(nx, ny) == want;
            const Rgb got = other.At(x, y);
            const std::array<int, 3> w{want.r, want.g, want.b}, g{got.r, got.g, got.b};
            bool off = flat && !Holds(got, want, bits);
            for (std::size_t c = 0; !flat && c < 3; ++c) {
                // Steps of the channel, in the 0..255 that Grab reads back.
                const int step = bits[c] >= 8 ? (bits[c] > 8 ? 1 : 0) : 255 / ((1 << bits[c]) - 1) + 1;
                const auto held = Held(w[c], bits[c]);
                off = off || std::min(std::abs(g[c] - held[0]), std::abs(g[c] - held[1])) > 3 * step;
            }
            if (!off)
                continue;
            if (l.flatOff + l.edgeOff == 0) {
                l.first = {x, y};
                l.want = want;
                l.got = got;
            }
            ++(flat ? l.flatOff : l.edgeOff);
        }
    return l;
}

constexpr Point kSpectrumPick{20, 10};
constexpr Point kNavyCell{24, 8};

// What the steps showed and what the boxes held.
struct Seen {
    std::optional<Picture> start, open, picked, applied;
    std::vector<std::string> boxes, boxesReopened;
};

class OtherScreen : public RealWindow, public testing::WithParamInterface<Screen> {
protected:
    // The three boxes' texts, as the user copies them: each box selected whole, its text read
    // from the PRIMARY selection that the program then owns.
    std::vector<std::string> Boxes() {
        std::vector<std::string> texts;
        for (const Point box : {kEdtRed, kEdtGreen, kEdtBlue}) {
            SelectionOwner before;
            if (!before.Own(display_, "PRIMARY", "-")) {
                ADD_FAILURE() << "cannot take the PRIMARY selection";
                return texts;
            }
            Click(InPanel(box));
            x_->KeyDown(Key::Control);
            x_->Type("a");
            x_->KeyUp(Key::Control);
            std::optional<std::string> text;
            PollUntil(kReact, [&] {
                text = x_->SelectionText("PRIMARY", kReact);
                return text && *text != "-";
            });
            texts.push_back(text.value_or("(nothing)"));
        }
        return texts;
    }

    // Whether the point comes to show the colour as this screen holds it.
    bool Shows(Point client, Rgb colour, const std::array<int, 3>& bits) {
        return PollUntil(kReact, [&] { return Holds(Shot().At(client), colour, bits); });
    }

    // Opens the panel, makes the paper navy and the ink a spectrum pixel, reads the boxes, applies
    // with OK and opens the panel again.
    void TakeSteps(const std::array<int, 3>& bits, Seen* seen) {
        const QRgb stored = SpectrumPicture().pixel(kSpectrumPick.x, kSpectrumPick.y);
        seen->start = SettledShot();

        Click(kLigaSeletor);
        ASSERT_TRUE(Shows(InPanel(kInBarCor), kTeal, bits)) << "the panel did not open";
        seen->open = SettledShot();

        Click(InPanel(kCorBas + kNavyCell));
        ASSERT_TRUE(Shows(InPanel(kInkInside), kNavy, bits)) << "the palette pick";
        Click(InPanel(kGiroCor));
        ASSERT_TRUE(Shows(InPanel(kPaperInside), kNavy, bits)) << "the swap";
        Click(InPanel(kTruCor + kSpectrumPick));
        ASSERT_TRUE(Shows(InPanel(kInkInside), Rgb{qRed(stored), qGreen(stored), qBlue(stored)}, bits))
            << "the spectrum pick";
        seen->picked = SettledShot();
        seen->boxes = Boxes();

        Click(InPanel(kOkCor));
        ASSERT_TRUE(Shows({kLabTest.x, kLabTest.y}, kNavy, bits)) << "OK did not apply the paper";
        seen->applied = SettledShot();

        Click(kLigaSeletor);
        ASSERT_TRUE(Shows(InPanel(kInBarCor), kTeal, bits)) << "the panel did not open again";
        seen->boxesReopened = Boxes();
    }

    VirtualServer server_; // before the connection to it, which goes first
    XSession session_;
};

TEST_P(OtherScreen, ShowsThe24BitPixelsAsItsDepthHoldsThemAndKeepsTheStoredColours) {
    const Screen& screen = GetParam();
    const QRgb stored = SpectrumPicture().pixel(kSpectrumPick.x, kSpectrumPick.y);
    const std::vector<std::string> ink{std::to_string(qRed(stored)), std::to_string(qGreen(stored)),
                                       std::to_string(qBlue(stored))};
    if (screen.bits[0] < 8) {
        // Else the screen could stand in for the stored pixel unseen.
        ASSERT_FALSE(Holds(Rgb{qRed(stored), qGreen(stored), qBlue(stored)},
                           Rgb{qRed(stored), qGreen(stored), qBlue(stored)}, screen.bits))
            << "the picked pixel shows as stored on this screen";
    }

    Seen reference;
    ASSERT_NO_FATAL_FAILURE(TakeSteps({8, 8, 8}, &reference));
    EndProgram();

    std::string error;
    ASSERT_TRUE(server_.Start(1024, 768, &error, {}, screen.setup)) << error;
    ASSERT_TRUE(session_.Open(server_.Display())) << "cannot connect to " << server_.Display();
    x_ = &session_;
    display_ = server_.Display();
    Park();
    ASSERT_NO_FATAL_FAILURE(StartProgram({}));
    Seen seen;
    ASSERT_NO_FATAL_FAILURE(TakeSteps(screen.bits, &seen));

    const struct {
        const char* step;
        const std::optional<Picture>& reference;
        const std::optional<Picture>& other;
    } shots[] = {{"at start", reference.start, seen.start},
                 {"panel open", reference.open, seen.open},
                 {"after the picks", reference.picked, seen.picked},
                 {"after OK", reference.applied, seen.applied}};
    for (const auto& s : shots) {
        SCOPED_TRACE(s.step);
        ASSERT_TRUE(s.reference && s.other);
        const Likeness l = Compare(*s.reference, *s.other, screen.bits);
        EXPECT_EQ(l.flatOff + l.edgeOff, 0) << l;
    }
    EXPECT_EQ(reference.boxes, ink);
    EXPECT_EQ(seen.boxes, ink) << "the boxes do not hold the stored pixel";
    EXPECT_EQ(seen.boxesReopened, ink) << "the colour OK applied is not the stored pixel";
}

INSTANTIATE_TEST_SUITE_P(Screens, OtherScreen,
                         testing::Values(Screen{"Depth15", {15, "", true}, {5, 5, 5}},
                                         Screen{"Depth16", {16, "", true}, {5, 6, 5}},
                                         Screen{"Depth30", {30, "", true}, {10, 10, 10}},
                                         Screen{"NoSharedMemory", {24, "", false}, {8, 8, 8}}),
                         [](const testing::TestParamInfo<Screen>& p) { return std::string(p.param.name); });

// A display forwarded as ssh -X forwards it: the program talks TCP to a relay on this machine,
// which passes the bytes on to the server's own socket and back. Nothing but bytes crosses, so
// no file descriptor that the server hands out ever reaches the program.
class ForwardedDisplay {
public:
    ~ForwardedDisplay() {
        stop_ = true;
        if (relay_.joinable())
            relay_.join();
        for (const int fd : fds_)
            close(fd);
    }

    // Listens on the first free TCP port from 6000 + 100 on; gives the display's name, or nothing.
    std::optional<std::string> Start(const std::string& serverDisplay) {
        socket_ = "/tmp/.X11-unix/X" + serverDisplay.substr(1);
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (listener < 0)
            return std::nullopt;
        fds_.push_back(listener);
        for (int number = 100; number < 900; ++number) {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(static_cast<std::uint16_t>(6000 + number));
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (bind(listener, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0 &&
                listen(listener, 8) == 0) {
                relay_ = std::thread([this, listener] { Relay(listener); });
                return "localhost:" + std::to_string(number);
            }
        }
        return std::nullopt;
    }

private:
    void Relay(int listener) {
        std::vector<std::pair<int, int>> pairs; // program's end, server's end
        while (!stop_) {
            std::vector<pollfd> watch{{listener, POLLIN, 0}};
            for (const auto& [program, server] : pairs)
                watch.insert(watch.end(), {{program, POLLIN, 0}, {server, POLLIN, 0}});
            if (poll(watch.data(), watch.size(), 50) <= 0)
                continue;
            // A connection that ends is dropped; its ends are closed with the relay.
            std::vector<std::pair<int, int>> open;
            for (std::size_t i = 0; i < pairs.size(); ++i) {
                const auto [program, server] = pairs[i];
                if (Pass(watch[1 + 2 * i], program, server) && Pass(watch[2 + 2 * i], server, program))
                    open.emplace_back(program, server);
                else {
                    shutdown(program, SHUT_RDWR);
                    shutdown(server, SHUT_RDWR);
                }
            }
            pairs = std::move(open);
            if (watch[0].revents & POLLIN)
                Accept(listener, &pairs);
        }
    }

    void Accept(int listener, std::vector<std::pair<int, int>>* pairs) {
        const int program = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        const int server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un a{};
        a.sun_family = AF_UNIX;
        socket_.copy(a.sun_path, sizeof a.sun_path - 1);
        if (program >= 0)
            fds_.push_back(program);
        if (server >= 0)
            fds_.push_back(server);
        if (program >= 0 && server >= 0 &&
            connect(server, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0)
            pairs->emplace_back(program, server);
        else if (program >= 0)
            shutdown(program, SHUT_RDWR);
    }

    // Moves what came in on from to to: the bytes only, as a relay over the network does.
    static bool Pass(const pollfd& p, int from, int to) {
        if ((p.revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            return true;
        char buffer[65536];
        const ssize_t got = read(from, buffer, sizeof buffer);
        if (got <= 0)
            return false;
        for (ssize_t sent = 0; sent < got;) {
            const ssize_t n = write(to, buffer + sent, static_cast<std::size_t>(got - sent));
            if (n <= 0)
                return false;
            sent += n;
        }
        return true;
    }

    std::string socket_;
    std::vector<int> fds_;
    std::thread relay_;
    std::atomic<bool> stop_{false};
};

// ssh -X to this same machine: the server shares memory with the program, but no file descriptor
// passes. The window is drawn, and a pick is shown.
TEST_F(RealWindow, OnADisplayForwardedAsSshForwardsItTheWindowIsDrawnAndAnswers) {
    EndProgram();
    ForwardedDisplay forwarded;
    const std::optional<std::string> display = forwarded.Start(gServer->Display());
    ASSERT_TRUE(display) << "no free TCP port for the forwarded display";
    display_ = *display;
    ASSERT_NO_FATAL_FAILURE(StartProgram({}));
    ASSERT_NO_FATAL_FAILURE(OpenPanel());
    Click(InPanel(kCorBas + kNavyCell));
    EXPECT_EQ(Ink(kNavy), kNavy);
    Click(InPanel(kOkCor));
    ExpectTestTextIn(kNavy, kWhite);
    EndProgram(); // before its connection goes with the relay
}

} // namespace
} // namespace realwindow
