#include "core/key_id_registry.h"

#include <gtest/gtest.h>

#include "core/environment.h"
#include "support/core_fakes/char_traits_fake.h"
#include "support/core_fakes/host_fakes.h"

class KeyIdRegistryTest : public ::testing::Test {
protected:
    KeyIdRegistryTest() {
        environment.settings = &settings;
        environment.current_traits = &traits;
        traits.accents['a'] = u16("\xe0\xe1\xe2");  // à á â as Latin-1 units
        traits.accents['e'] = u16("\xe8");
    }
    ~KeyIdRegistryTest() override { environment.settings = nullptr; }

    KeyIdRegistry& registry() { return *environment.key_registry; }

    FakeSettings settings;
    FakeCharTraits traits;
    Environment environment;
};

TEST_F(KeyIdRegistryTest, PlainLetterIsItsOwnCode) {
    EXPECT_EQ(registry().register_precise('z', u16(""), u16("")), 'z');
    // The first composite key after construction still gets the first free id.
    EXPECT_EQ(registry().register_multi(u16("xyz"), u16("")), 0x10002);
}

TEST_F(KeyIdRegistryTest, MultiLetterKeysGetStableIds) {
    int first = registry().register_multi(u16("def"), u16(""));
    int second = registry().register_multi(u16("ghi"), u16(""));
    EXPECT_EQ(first, 0x10002);
    EXPECT_EQ(second, 0x10003);
    EXPECT_EQ(registry().register_multi(u16("def"), u16("")), first);
    EXPECT_EQ(registry().get_alt_text(first), u16("def\xe8"));
    EXPECT_TRUE(registry().get_text(first).empty());
    EXPECT_EQ(registry().get_label(first), u16("def\xe8"));
}

TEST_F(KeyIdRegistryTest, AccentExpansionAppendsNewLettersInOrder) {
    EXPECT_EQ(registry().expand(u16("a")), u16("a\xe0\xe1\xe2"));
    // Letters already present are not added twice.
    EXPECT_EQ(registry().expand(u16("a\xe1")), u16("a\xe1\xe0\xe2"));
    // Popup surfaces get no expansion.
    environment.surface_type_at_start = 7;
    EXPECT_EQ(registry().expand(u16("a")), u16("a"));
}

TEST_F(KeyIdRegistryTest, PreciseKeyWithAccentsOrMistypingsIsComposite) {
    int accented = registry().register_precise('a', u16(""), u16(""));
    EXPECT_EQ(accented, 0x10002);
    EXPECT_EQ(registry().get_text(accented), u16("a\xe0\xe1\xe2"));
    int mistyped = registry().register_precise('s', u16("ad"), u16(""));
    EXPECT_EQ(registry().get_text(mistyped), u16("s"));
    EXPECT_EQ(registry().get_alt_text(mistyped), u16("ad\xe0\xe1\xe2"));
}

TEST_F(KeyIdRegistryTest, SettingNineOneDropsMistypingLetters) {
    settings.ints[9] = 1;
    EXPECT_EQ(registry().register_precise('s', u16("ad"), u16("")), 's');
}

TEST_F(KeyIdRegistryTest, PlainCharacterPolicyKeepsTheCode) {
    environment.input_policy = 8;
    EXPECT_EQ(registry().register_precise('a', u16("qs"), u16("")), 'a');
}

TEST_F(KeyIdRegistryTest, SymbolsAreKeptOnlyWithSettingSeven) {
    EXPECT_EQ(registry().register_precise('z', u16(""), u16("!")), 'z');
    EXPECT_TRUE(registry().get_extra_text('z').empty());
    settings.bools[7] = true;
    EXPECT_EQ(registry().register_precise('z', u16(""), u16("!")), 'z');
    EXPECT_EQ(registry().get_extra_text('z'), u16("!"));
    int multi = registry().register_multi(u16("pqrs"), u16("7"));
    EXPECT_EQ(registry().get_extra_text(multi), u16("7"));
}

TEST_F(KeyIdRegistryTest, SmartSymbolOverwritesEntryZero) {
    EXPECT_EQ(registry().set_smart_symbol(u16(".,"), u16("?")), 0x10001);
    EXPECT_EQ(registry().get_label(0x10001), u16(".,"));
    settings.bools[7] = true;
    EXPECT_EQ(registry().set_smart_symbol(u16("!"), u16("?")), 0x10001);
    EXPECT_EQ(registry().get_label(0x10001), u16("!?"));
    EXPECT_EQ(registry().get_extra_text(0x10001), u16("!?"));
}

TEST_F(KeyIdRegistryTest, UnregisteredIdsAnswerEmptyTexts) {
    const int ids[] = {0x10002, 0x10FFF, 0x11000, 0x20008, -1, 0};
    for (int id : ids) {
        EXPECT_TRUE(registry().get_label(id).empty()) << std::hex << id;
        EXPECT_TRUE(registry().get_text(id).empty()) << std::hex << id;
        EXPECT_TRUE(registry().get_alt_text(id).empty()) << std::hex << id;
        EXPECT_TRUE(registry().get_extra_text(id).empty()) << std::hex << id;
    }
}

TEST_F(KeyIdRegistryTest, LabelsOrderByCombinedTextThenParts) {
    KeyLabel ab(u16("a"), u16("b"), u16(""));
    KeyLabel a_b(u16(""), u16("ab"), u16(""));
    KeyLabel ac(u16("a"), u16("c"), u16(""));
    EXPECT_TRUE(a_b < ab);  // same combined text; the empty text1 sorts first
    EXPECT_TRUE(ab < ac);
    EXPECT_FALSE(ab == a_b);
    EXPECT_NE(registry().register_label(ab), registry().register_label(a_b));
}

TEST_F(KeyIdRegistryTest, CompositeIdsStopAtTheEndOfTheirRange) {
    int last = 0;
    for (uint16_t i = 0; i < 0xFFE; ++i) {
        last = registry().register_label(KeyLabel(u16string(), u16string{'x', i}, u16string()));
    }
    EXPECT_EQ(last, 0x10FFF);
    EXPECT_EQ(registry().get_alt_text(0x10FFF), (u16string{'x', 0xFFD}));
    // Past the range an id would read as a host key code: none is given.
    EXPECT_EQ(registry().register_label(KeyLabel(u16string(), u16("new"), u16string())), -1);
    EXPECT_EQ(registry().register_multi(u16("zq"), u16("")), -1);
    // Known labels keep their ids.
    EXPECT_EQ(registry().register_label(KeyLabel(u16string(), u16string{'x', 0}, u16string())),
              0x10002);
}
