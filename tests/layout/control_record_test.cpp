// What the runtime decides for every port when a control is made.
#include <gtest/gtest.h>

#include "runtime/definitions/accessible_names.h"
#include "runtime/definitions/control_record.h"

namespace {

// Wraps one kind's settings in a definition with fixed id 1, name "c", place 0,0 and size 10 by
// 10, so a case differs only in its settings, which also decide what kind() returns. The tests
// further down rely on that "c" and that 10. Members not listed here keep their defaults, and the
// tab stop expectations need tabStop to default to true.
ControlDefinition control(decltype(ControlDefinition::settings) settings) {
    return {1, "c", 0, 0, 10, 10, std::move(settings), {}};
}

// Wrapping and vertical placement are set together because the first test is about how they
// interact: wrapping overrides the placement.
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

// Placement is copied from the definition for a button or a one-line label, but a wrapping label
// gets top whatever it asks for: bottom with wordWrap set comes out as top, while centred without
// it stays centred.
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
        EXPECT_EQ(record.kind, c.definition.kind()) << c.name;
        EXPECT_EQ(record.takesFocus, c.takesFocus) << c.name;
        EXPECT_EQ(record.vertical, c.vertical) << c.name;
    }
}

// Each kind's text, edge and colours come from wherever its kind defines them; a control that
// takes no focus is no tab stop, whatever its definition says.
TEST(ControlRecord, TextEdgeColoursAndTabStopPerKind) {
    EditBoxSettings edit;
    edit.content = "12+7=";
    edit.border = ControlEdge::none;
    edit.background = Colour{1, 2, 3};
    // A negative limit, to show that the record turns it into 0 instead of passing -4 on.
    edit.maxLength = -4;
    edit.selectionStart = 3;
    edit.selectionLength = 2;
    ButtonSettings pressed;
    pressed.caption = "ok";
    LabelSettings sunkenLabel;
    sunkenLabel.caption = "a\r\nb";
    sunkenLabel.border = ControlEdge::sunken;
    sunkenLabel.textColour = Colour{9, 9, 9};
    // The gradient doesn't count as a background: the label's case below still expects nullopt
    // there, and the two colours are checked separately after the loop.
    sunkenLabel.gradient = {Colour{1, 1, 1}, Colour{2, 2, 2}};
    PictureBoxSettings framed;
    framed.border = ControlEdge::sunken;
    const struct Case {
        const char* name;
        ControlDefinition definition;
        const char* text;
        bool sunken, tabStop;
        DefaultableColour background;
    } cases[] = {
        {"an edit box", control(edit), "12+7=", false, true, Colour{1, 2, 3}},
        {"a button: the dialog face behind it", control(pressed), "ok", false, true, std::nullopt},
        {"a label", control(sunkenLabel), "a\r\nb", true, false, std::nullopt},
        {"a picture box", control(framed), "", true, false, std::nullopt},
    };
    // The trace names the case in every failure inside the loop, so the expectations need no
    // message of their own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ControlRecord record = controlRecord(c.definition);
        EXPECT_EQ(record.text, c.text);
        EXPECT_EQ(record.sunkenEdge, c.sunken);
        EXPECT_EQ(record.tabStop, c.tabStop);
        EXPECT_EQ(record.background, c.background);
        EXPECT_EQ(record.name, "c");
        EXPECT_EQ(record.width, 10);
    }
    // Limit and selection are checked outside the table because only the edit box sets them.
    const ControlRecord box = controlRecord(control(edit));
    EXPECT_EQ(box.maxLength, 0) << "a negative limit is no limit";
    EXPECT_EQ(box.selectionStart, 3);
    EXPECT_EQ(box.selectionLength, 2);
    // This local hides the label() helper for the rest of the test. The extra parentheses around
    // Colour below keep its commas from splitting the macro's arguments.
    const ControlRecord label = controlRecord(control(sunkenLabel));
    EXPECT_EQ(label.textColour, (Colour{9, 9, 9}));
    EXPECT_EQ(label.gradient.size(), 2u);

    // Tab stop and focus are separate answers: clearing tabStop on a button, which has it by
    // default, changes only the first.
    ControlDefinition skipped = control(pressed);
    skipped.tabStop = false;
    EXPECT_FALSE(controlRecord(skipped).tabStop);
    EXPECT_TRUE(controlRecord(skipped).takesFocus) << "a click still focuses it";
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
        // ASSERT rather than EXPECT, because the lines below dereference the font and must not run
        // when there is none.
        ASSERT_TRUE(record.font) << static_cast<int>(definition.kind());
        // Compares the characters of the face names, not their addresses.
        EXPECT_STREQ(record.font->face, heiti.face);
        EXPECT_EQ(record.font->height, 32);
        EXPECT_EQ(record.font->weight, 700);
    }
    EXPECT_FALSE(controlRecord(control(EditBoxSettings{})).font);  // the window system's own font

    // The expectations only ask whether the record has picture bytes, so a bare signature will do.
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
        // Set in every case, so that the record has to drop it when nothing is shown: tiled
        // without a picture must give no bytes, mode none and animate false.
        box.animate = true;
        const PictureRecord record = controlRecord(control(box)).picture;
        EXPECT_EQ(!record.picture.bytes.empty(), c.shown) << c.name;
        EXPECT_EQ(record.mode, c.shown ? c.mode : PictureMode::none) << c.name;
        EXPECT_EQ(record.animate, c.shown) << c.name;
    }
}

// Runs of spaces, tabs and line breaks become one space and vanish at both ends, so text made only
// of them gives an empty string. In the fourth case the letters between the two tabs are a and b.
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

    // An edit box without an accessible name gets an empty one, and a name that is set is cleaned
    // like spoken text, so " box\r\n" becomes "box".
    ControlDefinition named = control(EditBoxSettings{});
    EXPECT_EQ(controlRecord(named).accessibleName, "");
    named.accessibleName = " box\r\n";
    EXPECT_EQ(controlRecord(named).accessibleName, "box");
    // With no accessible name set, a label is named by its caption, cleaned the same way: the
    // leading break goes and the inner one becomes a space.
    LabelSettings caption = label(true, VerticalAlignment::top);
    caption.caption = "\r\nline one\r\nline two";
    EXPECT_EQ(controlRecord(control(caption)).accessibleName, "line one line two");
}

}  // namespace
