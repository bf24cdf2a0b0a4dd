// What the runtime decides for every port when a control is made.
#include <gtest/gtest.h>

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

}  // namespace
