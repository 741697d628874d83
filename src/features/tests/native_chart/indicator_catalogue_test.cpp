// The indicator catalogue: reading stored inputs into engine studies, the palette, and the
// inputs an edit writes.
#include <kovex/features/native_chart/indicator_catalogue.h>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace kovex::features::native_chart {
namespace {

using storage::Value;

ChartIndicator indicator(std::string kind, storage::ChartValueMap inputs = {})
{
    ChartIndicator i;
    i.kind = std::move(kind);
    i.inputs = std::move(inputs);
    return i;
}

chart::ChartStudy study_of(ChartIndicator const& i, std::size_t position = 0)
{
    // An indicator without a study fails the test here but still yields a default study, so the
    // caller's remaining checks run.
    auto const study = study_from_indicator(chart::no_zone, position, i);
    EXPECT_TRUE(study.has_value());
    return study.value_or(chart::ChartStudy {});
}

TEST(IndicatorCatalogue, IntegerInputsAreWholeNumbersFromOneToAThousand)
{
    struct Case {
        Value len;
        double want;
    };
    // A fraction, a number outside 1 to 1000 or a string gives the default of 20. Since 20 is also
    // the default, the 1000 case is the one that shows a stored value getting through.
    for (auto const& c : std::vector<Case> { { Value(20), 20 }, { Value(20.0), 20 }, { Value(1000), 1000 },
             { Value(20.5), 20 }, { Value(0), 20 }, { Value(1001), 20 }, { Value("20"), 20 }, { Value(-3), 20 } })
        EXPECT_EQ(study_of(indicator("sma", { { "len", c.len } })).param1, c.want) << c.len.dump();
    // Profile rows follow the same rule: the engine is never asked for more than 1,000.
    EXPECT_EQ(study_of(indicator("svp", { { "rows", Value(1000) } })).param1, 1000);
    // A value above the limit is replaced with the default 24, not lowered to 1000.
    EXPECT_EQ(study_of(indicator("vpvr", { { "rows", Value(5000) } })).param1, 24);
    EXPECT_EQ(study_of(indicator("svp", { { "rows", Value(0) } })).param1, 24);
}

TEST(IndicatorCatalogue, SlotsPerKind)
{
    // Each slot falls back by itself: fast keeps 5, slow of 0 is out of range and becomes 26, and
    // the absent third input becomes 9.
    auto const macd = study_of(indicator("macd", { { "fast", Value(5) }, { "slow", Value(0) } }));
    EXPECT_EQ(macd.kind, chart::StudyKind::Macd);
    EXPECT_EQ(macd.param1, 5);
    EXPECT_EQ(macd.param2, 26);
    EXPECT_EQ(macd.param3, 9);
    EXPECT_EQ(study_of(indicator("bb", { { "mult", Value(250) } })).param2, 250);
    EXPECT_EQ(study_of(indicator("bb", { { "mult", Value(-1) } })).param2, 2.0);
    // A band may be a fraction, so 2.5 stays, while 101 is refused and becomes 0.
    auto const vwap = study_of(indicator("vwap", { { "band1", Value(101) }, { "band2", Value(2.5) } }));
    EXPECT_EQ(vwap.param1, 0.0);
    EXPECT_EQ(vwap.param2, 2.5);
    // Here an excess is held at the top: 150 comes out as the fraction 1.0, not as the default
    // 0.7.
    EXPECT_EQ(study_of(indicator("svp", { { "va", Value(150) } })).param2, 1.0);
    EXPECT_EQ(study_of(indicator("svp")).param2, 0.7);
    // Source names are matched with their case, so HL2 falls back to the close.
    EXPECT_EQ(study_of(indicator("rsi", { { "source", Value("hl2") } })).source, chart::StudySource::Hl2);
    EXPECT_EQ(study_of(indicator("rsi", { { "source", Value("HL2") } })).source, chart::StudySource::Close);
}

TEST(IndicatorCatalogue, StudiesOfAList)
{
    // The unknown kind is left out, yet the key still counts it: sma keeps its list position 1.
    // Its unreadable colour becomes the default one.
    std::vector<ChartIndicator> list { indicator("unknown"), indicator("sma") };
    list[1].color = "nonsense";
    auto const studies = collect_engine_studies(list, chart::no_zone);
    ASSERT_EQ(studies.size(), 1u);
    EXPECT_EQ(studies[0].key, "1:sma");
    EXPECT_EQ(studies[0].color, chart::rgb_hex(0x2962ff));
    std::vector<ChartIndicator> forty(40, indicator("ema"));
    // Forty indicators give 32 studies, the most one list yields.
    EXPECT_EQ(collect_engine_studies(forty, chart::no_zone).size(), 32u);
}

TEST(IndicatorCatalogue, PaletteAndEdits)
{
    // The first and third palette colours are taken, so the new indicator gets the second, the
    // first one free.
    std::vector<ChartIndicator> used { indicator("sma"), indicator("ema") };
    used[0].color = "#2962ff";
    used[1].color = "#ab47bc";
    EXPECT_EQ(new_chart_indicator("rsi", used).color, "#ff6d00");
    std::vector<ChartIndicator> seven;
    for (std::string_view const colour : { "#2962ff", "#ff6d00", "#ab47bc", "#00897b", "#f23645", "#fbc02d" }) {
        seven.push_back(indicator("sma"));
        seven.back().color = std::string(colour);
    }
    // All six colours are now in use and the list holds seven entries; the second colour comes
    // back, which matches 7 % 6 = 1.
    seven.push_back(indicator("sma"));
    EXPECT_EQ(new_chart_indicator("rsi", seven).color, "#ff6d00");

    auto sma = indicator("sma", { { "len", Value(50) } });
    // Setting an input to its default removes the stored entry, so inputs hold only what differs
    // from the defaults. The source follows the same rule below.
    set_indicator_number(sma, find_indicator_def("sma")->params[0], 20);
    EXPECT_TRUE(sma.inputs.empty());
    set_indicator_source(sma, "hl2");
    EXPECT_EQ(sma.inputs.at("source"), "hl2");
    set_indicator_source(sma, "close");
    EXPECT_TRUE(sma.inputs.empty());
    EXPECT_EQ(picker_color_text({ 1, 0, 0, 1 }), "#ff0000");
    EXPECT_EQ(picker_color_text({ 1, 0, 0, 0.5f }), "rgba(255, 0, 0, 0.5)");
    EXPECT_EQ(indicator_catalogue().size(), 13u);
}

} // namespace
} // namespace kovex::features::native_chart
