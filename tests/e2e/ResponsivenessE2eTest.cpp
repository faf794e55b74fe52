// SPDX-License-Identifier: GPL-3.0-or-later
#include "Desktop.h"
#include "support/ProjectArchive.h"
#include "support/Sanitizers.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace Zandrel::Testing {
namespace {

using namespace std::chrono_literals;

// Keys typed through the X server's test extension on a connection of this test's
// own, which also hears of every window mapped on the screen: the time from a key
// to the window it opens, without a helper program's start in between.
class KeyAnswers {
public:
    KeyAnswers() : m_connection(xcb_connect(nullptr, nullptr))
    {
        const xcb_setup_t* setup = xcb_get_setup(m_connection.get());
        const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(m_connection.get(), xcb_setup_roots_iterator(setup).data->root,
                                     XCB_CW_EVENT_MASK, &events);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* mapping = xcb_get_keyboard_mapping_reply(
            m_connection.get(), xcb_get_keyboard_mapping(m_connection.get(), setup->min_keycode, count), nullptr);
        if (mapping) {
            const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(mapping);
            const auto codeOf = [&](xcb_keysym_t wanted) {
                for (int i = 0; i < count * mapping->keysyms_per_keycode; ++i)
                    if (keysyms[i] == wanted)
                        return xcb_keycode_t(setup->min_keycode + i / mapping->keysyms_per_keycode);
                return xcb_keycode_t(0);
            };
            m_alt = codeOf(0xffe9);    // Alt_L
            m_f = codeOf(0x0066);      // f
            m_escape = codeOf(0xff1b); // Escape
            std::free(mapping);
        }
        xcb_flush(m_connection.get());
    }

    bool CanType() const { return m_alt && m_f && m_escape; }

    // Alt+F, and how long until a menu (a window that the window manager leaves
    // alone) is mapped; nothing if none is within the time given. The menu is closed again.
    std::optional<std::chrono::milliseconds> TimeToMenu(std::chrono::milliseconds within)
    {
        Drain();
        QElapsedTimer clock;
        clock.start();
        Type({m_alt, m_f}, XCB_KEY_PRESS);
        Type({m_f, m_alt}, XCB_KEY_RELEASE);
        xcb_flush(m_connection.get());
        const std::optional<xcb_window_t> menu = Await(XCB_MAP_NOTIFY, within);
        const auto answered = std::chrono::milliseconds(clock.elapsed());
        if (!menu)
            return std::nullopt;
        Type({m_escape}, XCB_KEY_PRESS);
        Type({m_escape}, XCB_KEY_RELEASE);
        xcb_flush(m_connection.get());
        Await(XCB_UNMAP_NOTIFY, 20s);
        return answered;
    }

private:
    void Type(std::initializer_list<xcb_keycode_t> keys, std::uint8_t type)
    {
        for (xcb_keycode_t key : keys)
            xcb_test_fake_input(m_connection.get(), type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }

    void Drain()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection.get()))
            std::free(event);
    }

    // The first override-redirect window mapped (or any window unmapped) within the time.
    std::optional<xcb_window_t> Await(std::uint8_t type, std::chrono::milliseconds within)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < within.count()) {
            pollfd descriptor{xcb_get_file_descriptor(m_connection.get()), POLLIN, 0};
            poll(&descriptor, 1, int(std::max<qint64>(1, within.count() - clock.elapsed())));
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection.get())) {
                const std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> held(event, &std::free);
                if ((event->response_type & 0x7f) != type)
                    continue;
                if (type == XCB_MAP_NOTIFY) {
                    const auto* mapped = reinterpret_cast<xcb_map_notify_event_t*>(event);
                    if (mapped->override_redirect)
                        return mapped->window;
                } else {
                    return reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window;
                }
            }
        }
        return std::nullopt;
    }

    struct Disconnect {
        void operator()(xcb_connection_t* connection) const { xcb_disconnect(connection); }
    };
    std::unique_ptr<xcb_connection_t, Disconnect> m_connection;
    xcb_keycode_t m_alt = 0;
    xcb_keycode_t m_f = 0;
    xcb_keycode_t m_escape = 0;
};

// A project on a 64 × 48 canvas of the fonts and one finished stroke of the glyphs.
QByteArray SmallProject(const QByteArray& fonts, const QByteArray& glyphs)
{
    const QByteArray json = R"({"format": "zandrel-project", "version": 1, "view": {"x": 0, "y": 0, "zoom": 1},
        "settings": {"family": "DejaVu Sans", "size": 14, "color": "#ff000000", "kerning": 5,
                     "colorMode": "normal", "sizeMode": "normal"},
        "continuation": {"x": 0, "y": 0, "color": "#ff000000", "spacing": 5, "sizeFactor": 1},
        "fonts": [)" + fonts + R"(], "pending": [], "finished": [[)" + glyphs + "]]}";
    QImage canvas(64, 48, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    return ProjectArchive(json, Png(canvas));
}

// "█" glyphs of 1,400 points on the small canvas, each turned another way: every
// one covers every tile the view shows.
QByteArray Blocks(int count)
{
    QByteArray glyphs;
    for (int i = 0; i < count; ++i)
        glyphs += (i ? "," : "") + QByteArray("[\"\u2588\",") + QByteArray::number(i * 7 % 64) + "," +
                  QByteArray::number(i * 13 % 48) + "," + QByteArray::number(i % 360) + ",0,\"#40ff0000\"]";
    return SmallProject(R"(["DejaVu Sans", 1400])", glyphs);
}

// 100,000 glyphs, each in a font size of its own.
QByteArray Sizes()
{
    constexpr int kGlyphs = 100'000;
    QByteArray fonts;
    QByteArray glyphs;
    for (int i = 0; i < kGlyphs; ++i) {
        fonts += (i ? "," : "") + QByteArray("[\"DejaVu Sans\",") + QByteArray::number(5 + i * 0.001, 'f', 3) + "]";
        glyphs += (i ? "," : "") + QByteArray("[\"a\",") + QByteArray::number(10 + i % 1500) + "," +
                  QByteArray::number(10 + (i / 1500) * 10) + ",0," + QByteArray::number(i) + ",\"#ff000000\"]";
    }
    return SmallProject(fonts, glyphs);
}

// Small files that take long to draw: the menu bar answers Alt+F within 100 ms a
// second after the program started on the file and five seconds after, while it
// draws their glyphs. A menu mapped by the X server is the answer the user sees.
// Under AddressSanitizer, whose checks make the program several times slower, what
// is tested is that the window answers while it draws, within half a second.
TEST(ResponsivenessE2e, TheMenusAnswerWhileHeavyGlyphsAreDrawn)
{
    constexpr long long kAnswerMs = kUnderAddressSanitizer ? 500 : 100;
    KeyAnswers keys;
    ASSERT_TRUE(keys.CanType()) << "the keyboard has no Alt, F or Escape key";
    QTemporaryDir folder;
    const std::vector<std::pair<QString, QByteArray>> files = {
        {"blocks-1000.zandrel", Blocks(1'000)},
        {"blocks-10000.zandrel", Blocks(10'000)},
        {"sizes-100000.zandrel", Sizes()},
    };
    for (const auto& [name, bytes] : files) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        file.close();

        QElapsedTimer opened;
        opened.start();
        ZandrelProcess zandrel(folder.path(), {name});
        const auto form = zandrel.OwnWindow(name, 60s);
        ASSERT_TRUE(form) << qPrintable(name);
        Desktop::Focus(*form);
        for (const qint64 after : {1000, 5000}) {
            // No sooner than that after the start; later when the window came later.
            while (opened.elapsed() < after)
                QThread::msleep(10);
            const std::optional<std::chrono::milliseconds> answer = keys.TimeToMenu(10s);
            ASSERT_TRUE(answer) << qPrintable(name) << ": no menu within 10 s of Alt+F at " << opened.elapsed()
                                << " ms";
            EXPECT_LE(answer->count(), kAnswerMs) << qPrintable(name) << ", Alt+F " << after << " ms after the start";
            std::printf("[ figures  ] %s: Alt+F at %lld ms answered in %lld ms\n", qPrintable(name),
                        static_cast<long long>(opened.elapsed()), static_cast<long long>(answer->count()));
        }
        zandrel.Kill();
    }
}

} // namespace
} // namespace Zandrel::Testing
