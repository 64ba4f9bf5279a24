#include "core/cloud_parameters.h"

#include <gtest/gtest.h>

#include "core/editor_context.h"
#include "core/environment.h"
#include "core/pending_input.h"
#include "support/core_fakes/host_fakes.h"

class CloudParametersTest : public ::testing::Test {
protected:
    CloudParametersTest() {
        environment.settings = &settings;
        environment.system_config = &config;
        environment.editor_context->set_editor(&editor);
        settings.ints[51] = 1;
    }

    void compose(int records) {
        for (int i = 0; i < records; ++i) {
            InputRecord record;
            record.code = 'a';
            record.key_group = static_cast<uint32_t>(100 + i);
            environment.pending_input->append_record(record, PendingPart::kComposing);
        }
    }

    FakeSettings settings;
    FakeSystemConfig config;
    FakeEditor editor;
    Environment environment;
};

TEST_F(CloudParametersTest, CodesAreCappedAtSixtyFour) {
    compose(70);
    CloudParameters* parameters = environment.get_cloud_parameters();
    EXPECT_EQ(parameters->get_code_count(), 64);
    EXPECT_EQ(parameters->get_codes()[0], 100);
    EXPECT_EQ(parameters->get_codes()[63], 163);
    EXPECT_EQ(parameters->get_codes()[64], 0);
    EXPECT_EQ(parameters->add_code(1), 0);
}

TEST_F(CloudParametersTest, NoComposingPartGivesNoCodes) {
    CloudParameters* parameters = environment.get_cloud_parameters();
    EXPECT_EQ(parameters->get_code_count(), 0);
    EXPECT_EQ(parameters->get_codes()[0], 0);
}

TEST_F(CloudParametersTest, PinyinOptionFlags) {
    settings.bools[17] = true;
    settings.bools[20] = true;
    settings.bools[29] = true;  // beyond the option range
    EXPECT_EQ(environment.get_cloud_parameters()->get_flags(), 0x9u);
    settings.bools[15] = true;
    EXPECT_EQ(environment.get_cloud_parameters()->get_flags(), 0x40009u);
}

TEST_F(CloudParametersTest, SchemeTableTravelsForDoublePinyin) {
    settings.ints[51] = 6;
    CloudParameters* parameters = environment.get_cloud_parameters();
    EXPECT_EQ(parameters->get_flags(), 0x80000u);
    EXPECT_EQ(parameters->get_scheme_table(),
              u16("OBCIDFHGJKMNLRPQSUTWXYZVALJHKEZFGRIWMDCXN;SQOSBUWYRDTVPOYV"));
    // A signal code keeps the table back.
    environment.pending_input->set_signal_code(2);
    parameters = environment.get_cloud_parameters();
    EXPECT_EQ(parameters->get_flags(), 0u);
    EXPECT_TRUE(parameters->get_scheme_table().empty());
    // A scheme without a table sends the flag and an empty table.
    environment.pending_input->set_signal_code(0);
    settings.ints[51] = 3;
    parameters = environment.get_cloud_parameters();
    EXPECT_EQ(parameters->get_flags(), 0x80000u);
    EXPECT_TRUE(parameters->get_scheme_table().empty());
    settings.ints[51] = 1;
    EXPECT_TRUE(environment.get_cloud_parameters()->get_scheme_table().empty());
}

TEST_F(CloudParametersTest, TheFourSchemeTables) {
    struct Row {
        int id;
        const char* table;
    };
    const Row rows[] = {
        {5, "OBCEDFHGJKMNLRPQSVTWXYZAALJHKEQFGRIDWTZXCYSROSBUDCPTMMNOVV"},
        {6, "OBCIDFHGJKMNLRPQSUTWXYZVALJHKEZFGRIWMDCXN;SQOSBUWYRDTVPOYV"},
        {7, "OBCIDFHGJKMNLRPQSUTWXYZVALJHKEZFGRIWMDCXN;SQOSBUWYRDTVPOYT"},
        {8, "OBCADFHGJKMNLRPQSITWXYZUAPRSQEKWTJIXFGBDY;HJOHZUXYLGNNMOVN"},
    };
    CloudParameters parameters;
    for (const Row& row : rows) {
        parameters.use_scheme_table(row.id);
        EXPECT_EQ(parameters.get_scheme_table(), u16(row.table)) << row.id;
        EXPECT_EQ(parameters.get_scheme_table().size(), 58u);
    }
    const int missing[] = {0, 1, 4, 9, -1, 1000};
    for (int id : missing) {
        parameters.use_scheme_table(id);
        EXPECT_TRUE(parameters.get_scheme_table().empty()) << id;
    }
}

TEST_F(CloudParametersTest, ContextIsTheLastSixteenUnits) {
    editor.before = u16("0123456789AB");  // 12 units
    compose(1);
    environment.pending_input->change_part_kind(PendingPart::kSelected, PendingPart::kComposing,
                                                -1);
    environment.pending_input->set_part_text(PendingInput::kThirdText, u16("abcdefgh"));
    CloudParameters* parameters = environment.get_cloud_parameters();
    EXPECT_EQ(parameters->get_context(), u16("456789ABabcdefgh"));
}

TEST_F(CloudParametersTest, InputAndStrokeFilterComeFromThePendingInput) {
    environment.pending_input->set_filter_text(u16("ni"));
    environment.pending_input->set_stroke_filter(u16("12"));
    editor.fail = true;
    CloudParameters* parameters = environment.get_cloud_parameters();
    EXPECT_EQ(parameters->get_input(), u16("ni"));
    EXPECT_EQ(parameters->get_stroke_filter(), u16("12"));
    EXPECT_TRUE(parameters->get_context().empty());
}
