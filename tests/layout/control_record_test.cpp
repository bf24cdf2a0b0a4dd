// What the runtime decides for every port when a control is made.
#include <gtest/gtest.h>

#include "runtime/definitions/accessible_names.h"
#include "runtime/definitions/control_record.h"

namespace {

ControlDefinition control(decltype(ControlDefinition::settings) settings) {
    return {1, "c", 0, 0, 10, 10, std::move(settings), {}};
}

LabelSettings label(bool wrap, VerticalAlignment vertical) {
    LabelSettings settings;
    settings.wordWrap = wrap;
    settings.vertical = vertical;
    return settings;
}

ButtonSettings button(VerticalAlignment vertical) {
    ButtonSettings settings;
    settings.vertical = vertical;
    return settings;
}

TEST(ControlRecord, FocusAndTextPlacement) {
    struct Case {
        const char* name;
        ControlDefinition definition;
        bool takesFocus;
        VerticalAlignment vertical;
    } cases[] = {
        {"an edit box takes the focus", control(EditBoxSettings{}), true, VerticalAlignment::top},
        {"a button takes it, its text as defined", control(button(VerticalAlignment::bottom)), true, VerticalAlignment::bottom},
        {"a one-line label: as defined", control(label(false, VerticalAlignment::centred)), false, VerticalAlignment::centred},
        {"a wrapping label: from the top", control(label(true, VerticalAlignment::centred)), false, VerticalAlignment::top},
        {"a wrapping label defined at the bottom", control(label(true, VerticalAlignment::bottom)), false, VerticalAlignment::top},
        {"a picture box never takes the focus", control(PictureBoxSettings{}), false, VerticalAlignment::top},
    };
    for (const Case& c : cases) {
        const ControlRecord record = controlRecord(c.definition);
        EXPECT_EQ(record.definition, &c.definition) << c.name;
        EXPECT_EQ(record.takesFocus, c.takesFocus) << c.name;
        EXPECT_EQ(record.vertical, c.vertical) << c.name;
    }
}

// The font every kind of control shows its text in, from wherever its kind defines it; pictures
// only with a mode and a mode only with a picture.
TEST(ControlRecord, FontAndPicture) {
    const Font heiti{"\xba\xda\xcc\xe5", 32, 700};
    EditBoxSettings edit;
    edit.font = heiti;
    ButtonSettings buttonWithFont;
    buttonWithFont.font = heiti;
    LabelSettings labelWithFont;
    labelWithFont.font = heiti;
    const ControlDefinition withFont[] = {control(edit), control(buttonWithFont), control(labelWithFont)};
    for (const ControlDefinition& definition : withFont) {
        const ControlRecord record = controlRecord(definition);
        ASSERT_TRUE(record.font) << static_cast<int>(definition.kind());
        EXPECT_STREQ(record.font->face, heiti.face);
        EXPECT_EQ(record.font->height, 32);
        EXPECT_EQ(record.font->weight, 700);
    }
    EXPECT_FALSE(controlRecord(control(EditBoxSettings{})).font);  // the window system's own font

    static const unsigned char gif[] = {'G', 'I', 'F', '8', '9', 'a'};
    const Picture picture{gif};
    struct Case {
        const char* name;
        Picture picture;
        PictureMode mode;
        bool shown;
    } cases[] = {
        {"a picture, at its natural size", picture, PictureMode::naturalSize, true},
        {"a picture without a mode", picture, PictureMode::none, false},
        {"a mode without a picture", Picture{}, PictureMode::tiled, false},
    };
    for (const Case& c : cases) {
        PictureBoxSettings box;
        box.picture = c.picture;
        box.mode = c.mode;
        box.animate = true;
        const PictureRecord record = controlRecord(control(box)).picture;
        EXPECT_EQ(!record.picture.bytes.empty(), c.shown) << c.name;
        EXPECT_EQ(record.mode, c.shown ? c.mode : PictureMode::none) << c.name;
        EXPECT_EQ(record.animate, c.shown) << c.name;
    }
}

TEST(ControlRecord, SpokenTextIsOneLine) {
    const struct {
        const char* text;
        const char* spoken;
    } cases[] = {
        {"", ""},
        {" \r\n ", ""},
        {"\r\nab\r\n\r\ncd   e\r\n", "ab cd e"},
        {"\tab\t", "ab"},
        // GBK pairs pass whole.
        {"\xB5\xC4 \xA3\xBA", "\xB5\xC4 \xA3\xBA"},
    };
    for (const auto& c : cases) EXPECT_EQ(spokenText(c.text), c.spoken) << c.text;

    ControlDefinition named = control(EditBoxSettings{});
    EXPECT_EQ(controlRecord(named).accessibleName, "");
    named.accessibleName = " box\r\n";
    EXPECT_EQ(controlRecord(named).accessibleName, "box");
    LabelSettings caption = label(true, VerticalAlignment::top);
    caption.caption = "\r\nline one\r\nline two";
    EXPECT_EQ(controlRecord(control(caption)).accessibleName, "line one line two");
}

}  // namespace
