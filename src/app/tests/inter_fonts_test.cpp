// The embedded Inter faces: what the build placed in the program image, and how they reach the
// App's text system (or the log, when the text system refuses them).
#include <kovex/app/inter_fonts.h>

#include <kovex/core/log.h>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

// Checks that the faces handed out by embedded_inter_faces are the very bytes linked into the
// program, and that registering them makes the text system draw from those same bytes. The start
// and end symbols bound each face, and a table pairs them with a name and a weight for both the
// image test and the registration test. A capture hooked onto the "kovex" logger shows whether
// registration stayed silent or warned. It has to exist before the registration call, since it
// holds only what is logged during its life.
extern "C" std::uint8_t const kovex_inter_regular_start[];
extern "C" std::uint8_t const kovex_inter_regular_end[];
extern "C" std::uint8_t const kovex_inter_medium_start[];
extern "C" std::uint8_t const kovex_inter_medium_end[];
extern "C" std::uint8_t const kovex_inter_semibold_start[];
extern "C" std::uint8_t const kovex_inter_semibold_end[];
extern "C" std::uint8_t const kovex_inter_bold_start[];
extern "C" std::uint8_t const kovex_inter_bold_end[];

namespace {

using kovex::app::embedded_inter_faces;

struct EmbeddedFace {
    char const* name;
    std::uint16_t weight;
    std::uint8_t const* start;
    std::uint8_t const* end;
};

// The rows must stay in ascending weight, because the first test compares them by index with the
// list from embedded_inter_faces.
std::array<EmbeddedFace, 4> const embedded_faces { {
    { "Inter Regular", 400, kovex_inter_regular_start, kovex_inter_regular_end },
    { "Inter Medium", 500, kovex_inter_medium_start, kovex_inter_medium_end },
    { "Inter SemiBold", 600, kovex_inter_semibold_start, kovex_inter_semibold_end },
    { "Inter Bold", 700, kovex_inter_bold_start, kovex_inter_bold_end },
} };

// Records what the "kovex" logger writes while it lives, at every level.
class CapturedLog {
public:
    // The level is saved in the initialiser list, before the body lowers the threshold to trace;
    // m_logger must stay declared ahead of m_level, which is read from it.
    CapturedLog()
        : m_logger(kovex::core::logger("kovex"))
        , m_level(m_logger->level())
        , m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16))
    {
        m_logger->sinks().push_back(m_sink);
        m_logger->set_level(spdlog::level::trace);
    }
    ~CapturedLog()
    {
        // The logger outlives this object, so the destructor takes out only its own sink, matched
        // by pointer, and puts the old level back. Otherwise later tests would go on writing into
        // this buffer.
        auto& sinks = m_logger->sinks();
        sinks.erase(std::remove(sinks.begin(), sinks.end(), m_sink), sinks.end());
        m_logger->set_level(m_level);
    }

    struct Record {
        spdlog::level::level_enum level;
        std::string target;
        std::string text;
    };
    std::vector<Record> records() const
    {
        // The raw messages hold views into buffers that end with the loop, so name and text are
        // copied into strings. The ring keeps the last 16 messages; older ones are overwritten.
        std::vector<Record> records;
        for (auto const& message : m_sink->last_raw())
            records.push_back({ message.level, std::string(message.logger_name.data(), message.logger_name.size()),
                std::string(message.payload.data(), message.payload.size()) });
        return records;
    }

private:
    std::shared_ptr<spdlog::logger> m_logger;
    spdlog::level::level_enum m_level;
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};

TEST(EmbeddedInterFaces, AreTheFourEmbeddedFacesInWeightOrderAndNotCopies)
{
    auto const faces = embedded_inter_faces();
    // A fatal check, because the loop below indexes both lists with one counter.
    ASSERT_EQ(faces.size(), embedded_faces.size());
    for (std::size_t i = 0; i < faces.size(); ++i) {
        auto const& expected = embedded_faces[i];
        EXPECT_FALSE(faces[i].empty()) << expected.name;
        // Equal addresses, not just equal bytes, are what rule out a copy.
        EXPECT_EQ(faces[i].data(), expected.start) << expected.name;
        EXPECT_EQ(faces[i].size(), static_cast<std::size_t>(expected.end - expected.start)) << expected.name;
        // OpenType with CFF outlines: the bounds start on the file's first byte.
        EXPECT_TRUE(faces[i].size() > 4 && std::string(faces[i].begin(), faces[i].begin() + 4) == "OTTO")
            << expected.name;
    }
}

TEST(RegisterInterFonts, TheTextSystemResolvesEachWeightToItsEmbeddedFace)
{
    gui::App app;
    CapturedLog log;
    kovex::app::register_inter_fonts(app);

    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.records().empty()) << log.records().front().text;
    auto const families = app.text_system().family_names();
    EXPECT_NE(std::find(families.begin(), families.end(), "Inter"), families.end());
    std::vector<std::uint32_t> ids;
    for (auto const& face : embedded_faces) {
        auto const id = app.text_system().font_id(gui::Font { "Inter", face.weight, gui::FontStyle::Normal, {} });
        // Fatal, since the next lines dereference the id.
        ASSERT_TRUE(id.has_value()) << face.name;
        ids.push_back(id->index);
        // The text system draws from the program image itself.
        EXPECT_EQ(app.text_system().font_data(*id).data(), face.start) << face.name;
    }
    // std::unique folds only neighbouring equals, so the ids are sorted first: 0, 2, 1, 1 would
    // become 0, 1, 1, 2 and the returned end would fall short.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end()) << "two weights resolved to one face";
}

TEST(RegisterInterFonts, ARefusedFaceListIsLoggedAsAWarningAndRegistersNothing)
{
    // Ten characters are given and the other six bytes are zero.
    std::array<std::uint8_t, 16> const garbage { 'n', 'o', 't', ' ', 'a', ' ', 'f', 'o', 'n', 't' };
    std::vector<std::span<std::uint8_t const>> const faces { std::span(garbage) };
    // A separate text system refuses the same bytes first, so the expected log text is built from
    // its real message and not from a fixed wording.
    gui::TextSystem reference;
    auto const refused = reference.add_fonts(faces);
    ASSERT_TRUE(refused.has_value()) << "the text system took bytes that are no font";

    gui::App app;
    CapturedLog log;
    kovex::app::register_inter_faces(app, faces);

    auto const records = log.records();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, spdlog::level::warn);
    EXPECT_EQ(records[0].target, "kovex");
    EXPECT_EQ(records[0].text, "failed to register the Inter font faces: " + refused->message);
    EXPECT_TRUE(app.text_system().family_names().empty());
}

} // namespace
