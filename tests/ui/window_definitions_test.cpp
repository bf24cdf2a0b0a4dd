// The program's four window definitions as the runtime reads them: every element identifiable,
// every control's settings of the kind its name says, every binding to its intended routine, the
// embedded pictures the committed files, and the texts in GBK.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "drill/judging.h"
#include "drill/problem_generator.h"
#include "drill/window_ids.h"
#include "ui/product.h"
#include "tests/support/program_definitions.h"
#include "runtime/definitions/accessible_names.h"
#include "runtime/definitions/definitions.h"

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is
// never scanned.
bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

TEST(WindowDefinitions, HoldTheFourWindowsEachOnce) {
    // A multiset keeps duplicates, so a window defined twice gives a fifth entry and fails; a set
    // would hide it.
    std::multiset<WindowId> ids;
    for (const WindowDefinition& d : programWindowDefinitions()) ids.insert(d.id);
    EXPECT_EQ(ids, (std::multiset<WindowId>{MainWindow::id, CorrectWindow::id, WrongWindow::id, AboutWindow::id}));
    EXPECT_STREQ(definition(MainWindow::id).name, "MainWindow");
    EXPECT_STREQ(definition(CorrectWindow::id).name, "CorrectWindow");
    EXPECT_STREQ(definition(WrongWindow::id).name, "WrongWindow");
    EXPECT_STREQ(definition(AboutWindow::id).name, "AboutWindow");
}

TEST(WindowDefinitions, ElementsAreUniqueAndSettingsMatchTheNames) {
    // The kind is told by the name's prefix (GBK bytes, as the names are compiled).
    struct Prefix {
        const char* text;
        ControlKind kind;
    };
    // No prefix here begins with another one, so the order of the rows does not affect which is
    // found. A new kind of control needs its row here, or the assertion below stops the test.
    const Prefix prefixes[] = {{"编辑框", ControlKind::editBox},
                               {"按钮", ControlKind::button},
                               {"标签", ControlKind::label},
                               {"图片框", ControlKind::pictureBox}};
    for (const WindowDefinition& window : programWindowDefinitions()) {
        SCOPED_TRACE(window.name);
        // The window's own element is 1, so {window, 0} and {window, 1} both mean the window.
        EXPECT_EQ(window.ownElement, 1u);
        // Seeded with both ids that mean the window, so a control or menu item that takes 0 or 1
        // fails as a duplicate.
        std::set<ElementId> elementIds{window.ownElement, 0};
        // Made anew for each window: names must differ within a window only, and several windows
        // do have a control with the same name, such as 按钮1.
        std::set<std::string> names;
        for (const ControlDefinition& c : window.controls) {
            EXPECT_TRUE(elementIds.insert(c.id).second) << "element id " << c.id << " taken twice";
            EXPECT_TRUE(names.insert(c.name).second) << "name taken twice";
            const auto prefix = std::find_if(std::begin(prefixes), std::end(prefixes),
                                             [&c](const Prefix& p) { return startsWith(c.name, p.text); });
            // Must stop the test rather than go on, since the next line reads through the
            // iterator.
            ASSERT_NE(prefix, std::end(prefixes)) << "control " << c.id << " has no known name prefix";
            EXPECT_EQ(c.kind(), prefix->kind) << "control " << c.id;
            // Only the kinds that take the focus are tab stops.
            const bool focusable = c.kind() == ControlKind::editBox || c.kind() == ControlKind::button;
            EXPECT_EQ(c.tabStop, focusable) << "control " << c.id;
            EXPECT_GT(c.width, 0);
            EXPECT_GT(c.height, 0);
        }
        // Menu items go into the same set as the controls, because an event names its target by
        // window and element id alone.
        for (const MenuItemDefinition& item : window.menu) {
            EXPECT_TRUE(elementIds.insert(item.id).second) << "menu item id " << item.id << " taken twice";
        }
    }
}

std::string colour(const Colour& c) {
    return std::to_string(c.red) + "," + std::to_string(c.green) + "," + std::to_string(c.blue);
}
// An unset colour prints as "face", so it can't be mistaken for an explicit colour of the same
// shade.
std::string colour(const DefaultableColour& c) { return c ? colour(*c) : "face"; }
std::string font(const std::optional<Font>& f) {
    // Gives face, height and weight, as in "黑体/32/400"; an unset font prints as "gui".
    return f ? std::string(f->face) + "/" + std::to_string(f->height) + "/" + std::to_string(f->weight) : "gui";
}

// What a person sees of a window's frame and place, in one line.
std::string describe(const WindowSettings& w) {
    // Indexed by the value of WindowBorder, so the texts must keep the order of its enumerators,
    // and a new enumerator needs a text here.
    static const char* const borders[] = {"none", "fixed", "narrow"};
    // A flag adds its word only when set, so a flag wrongly on changes the line just as one
    // wrongly off does. The title comes last because it is free text; an empty one leaves the line
    // ending in "title=". The background picture is not part of the line: its bytes are compared
    // in PicturesAreTheCommittedFiles.
    return std::to_string(w.width) + "x" + std::to_string(w.height) + " at " + std::to_string(w.left) + "," +
           std::to_string(w.top) + (w.position == PositionRule::centred ? " centred" : "") + " border=" +
           borders[static_cast<int>(w.border)] + (w.controlBox ? " controlBox" : "") + (w.minimizeBox ? " min" : "") +
           (w.maximizeBox ? " max" : "") + (w.shape == WindowShape::roundedRectangle ? " rounded" : "") +
           " back=" + colour(w.background) + (w.backgroundMode == PictureMode::tiled ? " tiled" : "") +
           (w.escCloses ? " esc" : "") + (w.enterMovesFocus ? " enterMoves" : "") + (w.showInTaskbar ? " taskbar" : "") +
           (w.alwaysOnTop ? " onTop" : "") + (w.visible ? " visible" : "") + " title=" + w.title;
}

// A control's place, colours, font and initial content, in one line.
std::string describe(const ControlDefinition& c) {
    std::string text = std::to_string(c.left) + "," + std::to_string(c.top) + " " + std::to_string(c.width) + "x" +
                       std::to_string(c.height);
    // get_if gives null unless the variant holds that kind, so at most one branch adds its part.
    // Each part starts with a space, after the place and size that every kind shares: "8,152
    // 216x40" and then " gui caption=" with the text.
    if (const auto* e = std::get_if<EditBoxSettings>(&c.settings))
        text += " " + colour(e->textColour) + " on " + colour(e->background) + " " + font(e->font) +
                (e->alignment == HorizontalAlignment::centred ? " centred" : "") + (e->multiLine ? " multiLine" : "") +
                " content=" + e->content;
    else if (const auto* b = std::get_if<ButtonSettings>(&c.settings))
        text += std::string(" ") + font(b->font) + (b->defaultButton ? " default" : "") + " caption=" + b->caption;
    else if (const auto* l = std::get_if<LabelSettings>(&c.settings)) {
        text += " " + colour(l->textColour) + " on " + colour(l->background) + " " + font(l->font);
        // Each colour is written in order with its own word, so the line shows both the number of
        // colours and their sequence. The verdict labels have three: black, red, black.
        for (const Colour& g : l->gradient) text += " gradient " + colour(g);
        text += std::string(l->dropShadow ? " shadow" : "") + (l->wordWrap ? " wrap" : "") + " caption=" + l->caption;
    } else if (const auto* p = std::get_if<PictureBoxSettings>(&c.settings))
        text += " on " + colour(p->background) + (p->animate ? " animated" : "");
    return text;
}

// Returns a reference into the definition itself, not a copy. An unknown element throws, which
// fails the running test with a message instead of handing back a reference to nothing.
const ControlDefinition& controlOf(ElementRef ref) {
    for (const ControlDefinition& c : definition(ref.window).controls)
        if (c.id == ref.element) return c;
    throw std::runtime_error("no such control");
}

TEST(WindowDefinitions, SettingsOfTheFourWindowsAndTheirControls) {
    const std::string product = QUENVO_PRODUCT_NAME;
    // Adjacent literals join at compile time, so the QUENVO_ names must stand for string literals.
    // The three spaces before QQ are part of the caption and are compared exactly.
    const std::string about = "\r\n" QUENVO_PRODUCT_NAME "\r\n\r\n" QUENVO_MAKER "\r\n\r\n软件作者：" QUENVO_AUTHOR
                              "   QQ：" QUENVO_CONTACT_NUMBER;
    // Each row is a whole line from describe(), so any change to a setting it prints has to be
    // repeated here, down to the order of the words.
    const struct {
        WindowId window;
        std::string settings;
    } windows[] = {
        {MainWindow::id, "358x262 at 50,50 centred border=fixed controlBox back=face tiled esc taskbar visible title=" + product},
        {CorrectWindow::id, "176x174 at 50,50 centred border=none controlBox rounded back=128,224,0 esc taskbar visible title="},
        {WrongWindow::id, "176x174 at 50,50 centred border=none controlBox rounded back=255,128,128 esc taskbar visible title="},
        {AboutWindow::id, "280x166 at 50,50 centred border=narrow controlBox back=255,168,255 esc taskbar visible title="},
    };
    for (const auto& row : windows) EXPECT_EQ(describe(definition(row.window).settings), row.settings) << row.window;

    // Both verdict windows share this label apart from its caption, which the rows add.
    const std::string verdictLabel = "40,16 96x24 255,255,0 on face gui gradient 0,0,0 gradient 255,0,0 gradient 0,0,0 shadow";
    const struct {
        ElementRef control;
        std::string settings;
    } controls[] = {
        {MainWindow::编辑框1, "8,8 336x96 255,255,255 on 0,0,0 黑体/32/400 centred content="},
        {MainWindow::编辑框2, "8,120 48x24 0,0,0 on 0,128,0 gui centred content="},
        {MainWindow::编辑框3, "64,120 48x24 0,0,0 on 255,0,0 gui centred content="},
        {MainWindow::编辑框4, "120,120 48x24 0,0,0 on 255,255,0 gui centred content=0"},
        {MainWindow::编辑框5, "176,120 48x24 0,0,0 on 0,136,255 gui centred content=30"},
        {MainWindow::按钮1, "8,152 216x40 gui caption=“电脑Pimbo”判断对错"},
        {MainWindow::按钮2, "280,120 32x24 gui caption=+"},
        {MainWindow::按钮3, "280,168 32x24 gui caption=-"},
        {MainWindow::按钮4, "248,144 32x24 gui caption=×"},
        {MainWindow::按钮5, "312,144 32x24 gui caption=÷"},
        {CorrectWindow::按钮1, "64,136 48x24 gui caption=确定"},
        {CorrectWindow::图片框1, "64,48 48x48 on face animated"},
        {CorrectWindow::标签1, verdictLabel + " caption=解答正确"},
        {CorrectWindow::编辑框1, "8,104 159x24 255,255,255 on 0,128,0 gui centred content=(*^__^*)"},
        {WrongWindow::按钮1, "64,136 48x24 gui caption=确定"},
        {WrongWindow::编辑框1, "8,104 159x24 255,255,255 on 0,128,0 新宋体/14/400 centred content="},
        {WrongWindow::标签1, verdictLabel + " caption=解答错误"},
        {WrongWindow::图片框1, "64,48 48x48 on face animated"},
        {AboutWindow::标签1, "8,8 258x88 255,0,0 on 128,224,0 gui wrap caption=" + about},
        {AboutWindow::按钮1, "104,104 66x30 gui caption=确定"},
    };
    // The rows alone would not notice a control that has none. MainWindow has 10, the two verdict
    // windows 4 each and AboutWindow 2, which makes the 20 rows of the table.
    std::size_t count = 0;
    for (const WindowDefinition& window : programWindowDefinitions()) count += window.controls.size();
    EXPECT_EQ(count, std::size(controls)) << "a row for every control";
    for (const auto& row : controls) {
        // Names the control in every failure of this row, as the compared lines hold no name.
        SCOPED_TRACE(controlOf(row.control).name);
        EXPECT_EQ(describe(controlOf(row.control)), row.settings);
    }
}

TEST(WindowDefinitions, MenuItemsComeBeforeTheItemsUnderThem) {
    for (const WindowDefinition& window : programWindowDefinitions()) {
        SCOPED_TRACE(window.name);
        // Starting at -1 forces the first item to level 0, since it may be at most previous + 1.
        // Levels 0, 1, 1, 0 pass; 0, 2 fails, because 2 is more than 0 + 1. Going back up by
        // several levels at once is allowed.
        std::int32_t previous = -1;
        for (const MenuItemDefinition& item : window.menu) {
            EXPECT_GE(item.level, 0);
            EXPECT_LE(item.level, previous + 1) << "an item skips a level";
            previous = item.level;
        }
    }
    const auto& menu = definition(MainWindow::id).menu;
    // Stops here on another size, as the next lines index the items.
    ASSERT_EQ(menu.size(), 2u);
    EXPECT_EQ(menu[0].id, MainWindow::关于软件.element);
    EXPECT_EQ(menu[1].id, MainWindow::说明.element);
}

// Every routine bound anywhere; a menu item's routine is listed under event 0, the event its
// choice raises.
using Binding = std::tuple<WindowId, ElementId, std::int32_t, Routine>;

std::set<Binding> allBindings() {
    // A set makes the comparison independent of table order. It also merges identical bindings, so
    // a pair repeated within one table does not show here; FirstBindingOfAnEventDecides finds it.
    std::set<Binding> bindings;
    for (const WindowDefinition& window : programWindowDefinitions()) {
        // The window's own events are listed under its own element, which is why the expected
        // binding for WrongWindow's activation names element 1. Entries without a routine are left
        // out throughout, since they run nothing.
        for (const EventBinding& b : window.events)
            if (b.routine) bindings.insert({window.id, window.ownElement, b.event, b.routine});
        for (const ControlDefinition& c : window.controls)
            for (const EventBinding& b : c.events)
                if (b.routine) bindings.insert({window.id, c.id, b.event, b.routine});
        for (const MenuItemDefinition& item : window.menu)
            if (item.routine) bindings.insert({window.id, item.id, Event::clicked, item.routine});
    }
    return bindings;
}

TEST(WindowDefinitions, BindExactlyTheDrillRoutines) {
    // Taking an ElementRef lets a row give either a named control or a braced pair such as
    // {WrongWindow::id, 1}.
    const auto bound = [](ElementRef e, std::int32_t event, Routine r) { return Binding{e.window, e.element, event, r}; };
    const std::set<Binding> expected{
        bound(MainWindow::按钮1, Event::clicked, drill::judge),
        bound(MainWindow::按钮2, Event::clicked, drill::addition),
        bound(MainWindow::按钮3, Event::clicked, drill::subtraction),
        bound(MainWindow::按钮4, Event::clicked, drill::multiplication),
        bound(MainWindow::按钮5, Event::clicked, drill::division),
        bound(MainWindow::说明, Event::clicked, drill::about),
        bound(CorrectWindow::按钮1, Event::clicked, drill::closeRightAnswerWindow),
        bound({WrongWindow::id, 1}, Event::activation, drill::wrongAnswerDisplay),
        bound(WrongWindow::按钮1, Event::clicked, drill::closeWrongAnswerWindow),
        bound(AboutWindow::按钮1, Event::clicked, drill::closeAboutWindow),
    };
    // Equality works both ways: a missing binding fails, and so does an extra one on any window,
    // control or menu item.
    EXPECT_EQ(allBindings(), expected);
}

TEST(WindowDefinitions, FirstBindingOfAnEventDecides) {
    // The runtime takes the first pair with the event's number; a second pair would be dead, and
    // an unintended earlier one would silently win.
    for (const WindowDefinition& window : programWindowDefinitions()) {
        // Checks one table at a time, because the same event number may well occur in the tables
        // of different controls. Menu items are not checked, as each holds a single routine and no
        // table.
        auto unique = [&window](const EventTable& table) {
            std::set<std::int32_t> events;
            for (const EventBinding& b : table) EXPECT_TRUE(events.insert(b.event).second) << window.name;
        };
        unique(window.events);
        for (const ControlDefinition& c : window.controls) unique(c.events);
    }
}

std::vector<unsigned char> assetFile(const char* name) {
    const std::string path = std::string(QUENVO_ASSET_DIR) + "/" + name;
    // Binary mode matters on Windows, where text mode would turn each CR LF pair into LF and so
    // change the picture's bytes.
    std::ifstream in(path, std::ios::binary);
    // Without this a missing file would read as empty, and the failure would look like a wrong
    // picture rather than a wrong path.
    if (!in) throw std::runtime_error("cannot open " + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<unsigned char> bytesOf(const Picture& picture) { return {picture.bytes.begin(), picture.bytes.end()}; }

TEST(WindowDefinitions, PicturesAreTheCommittedFiles) {
    const std::vector<unsigned char> board = assetFile("board.jpg");
    const std::vector<unsigned char> right = assetFile("right.gif");
    const std::vector<unsigned char> wrong = assetFile("wrong.gif");
    // Compared inside EXPECT_TRUE, so a mismatch reports the expression and not a dump of picture
    // bytes.
    EXPECT_TRUE(bytesOf(definition(MainWindow::id).settings.backgroundPicture) == board);
    // std::get throws if the control is not a picture box, which also fails the test.
    EXPECT_TRUE(bytesOf(std::get<PictureBoxSettings>(control(CorrectWindow::图片框1).settings).picture) == right);
    EXPECT_TRUE(bytesOf(std::get<PictureBoxSettings>(control(WrongWindow::图片框1).settings).picture) == wrong);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    // Each step moves past the two bytes of the separator. Empty lines are kept, and the text
    // after the last separator is always added, so n separators give n + 1 lines: the about
    // caption has five and gives six. A text without any separator comes back as one line.
    for (std::size_t at; (at = text.find("\r\n", start)) != std::string::npos; start = at + 2)
        out.push_back(text.substr(start, at - start));
    out.push_back(text.substr(start));
    return out;
}

TEST(WindowDefinitions, TextsAreGbk) {
    // Full-width quotes A1B0/A1B1, middle dot A1A4, full-width colon A3BA: what Windows shows
    // correctly under code page 936, and what a UTF-8 or ASCII slip would lose.
    const std::string title = "Pimbo\xA1\xB0Quenvo\xA1\xB1V2.5";
    EXPECT_EQ(std::string(definition(MainWindow::id).settings.title), title);
    // The caption that the settings table gives in characters, here in bytes. If definitions and
    // tests were both compiled as UTF-8, that table would still agree, while this comparison would
    // fail. Each Chinese character or full-width quote takes two bytes, so “ is A1 B0 and 电 is B5
    // E7.
    EXPECT_EQ(std::string(std::get<ButtonSettings>(control(MainWindow::按钮1).settings).caption),
              "\xA1\xB0\xB5\xE7\xC4\xD4Pimbo\xA1\xB1\xC5\xD0\xB6\xCF\xB6\xD4\xB4\xED");
    // × is A1 C1 and ÷ is A1 C2 in GBK, two bytes each like the Chinese characters.
    EXPECT_EQ(std::string(std::get<ButtonSettings>(control(MainWindow::按钮4).settings).caption), "\xA1\xC1");
    EXPECT_EQ(std::string(std::get<ButtonSettings>(control(MainWindow::按钮5).settings).caption), "\xA1\xC2");

    const auto about = lines(std::get<LabelSettings>(control(AboutWindow::标签1).settings).caption);
    // The lines below index up to 5, so another count has to stop the test here.
    ASSERT_EQ(about.size(), 6u);
    EXPECT_EQ(about[0], "");
    EXPECT_EQ(about[1], title);
    EXPECT_EQ(about[2], "");
    EXPECT_EQ(about[3], "Ketrolan\xA1\xA4\xB3\xF6\xC6\xB7");
    EXPECT_EQ(about[4], "");
    // "软件作者：Tamsel   QQ：" and the contact number.
    EXPECT_TRUE(startsWith(about[5], "\xC8\xED\xBC\xFE\xD7\xF7\xD5\xDF\xA3\xBATamsel   QQ\xA3\xBA")) << about[5];
}

TEST(WindowDefinitions, AScreenReaderHearsWhatAPersonSees) {
    // Frames by their title, the titleless windows as dialogs by their message; every control by a
    // name, the boxes and pictures by one of their own, since nothing on screen says what they are.
    struct Window {
        WindowId id;
        WindowRole role;
        const char* name;
    };
    // The names are written out rather than taken from the product header, so a change there needs
    // one here too. AboutWindow's name shows how a caption becomes speech: its six lines become
    // one, with the empty lines gone, single spaces between the rest, and the three spaces before
    // QQ reduced to one. The verdict windows, whose titles are empty, are named by their label's
    // caption.
    const Window windows[] = {
        {MainWindow::id, WindowRole::frame, "Pimbo“Quenvo”V2.5"},
        {CorrectWindow::id, WindowRole::dialog, "解答正确"},
        {WrongWindow::id, WindowRole::dialog, "解答错误"},
        {AboutWindow::id, WindowRole::dialog, "Pimbo“Quenvo”V2.5 Ketrolan·出品 软件作者：Tamsel QQ：12345678"},
    };
    for (const Window& w : windows) {
        const AccessibleWindow spoken = accessibleWindow(definition(w.id));
        EXPECT_EQ(spoken.role, w.role) << definition(w.id).name;
        EXPECT_EQ(spoken.name, w.name) << definition(w.id).name;
    }
    struct Control {
        ElementRef control;
        const char* name;
    };
    // Buttons and labels are expected under their caption, such as × for 按钮4. Boxes are not named
    // by their content: 编辑框1 of CorrectWindow contains (*^__^*) but is expected as 笑脸.
    const Control controls[] = {
        {MainWindow::编辑框1, "题目和答案"},      {MainWindow::编辑框2, "答对次数"},
        {MainWindow::编辑框3, "答错次数"},        {MainWindow::编辑框4, "范围下限"},
        {MainWindow::编辑框5, "范围上限"},        {MainWindow::按钮1, "“电脑Pimbo”判断对错"},
        {MainWindow::按钮4, "×"},                 {CorrectWindow::图片框1, "闪光的玫瑰"},
        {CorrectWindow::编辑框1, "笑脸"},         {CorrectWindow::标签1, "解答正确"},
        {WrongWindow::图片框1, "枯萎的玫瑰"},     {WrongWindow::编辑框1, "正确答案"},
        {WrongWindow::按钮1, "确定"},             {AboutWindow::按钮1, "确定"},
    };
    for (const Control& c : controls) EXPECT_EQ(accessibleControlName(control(c.control)), c.name) << control(c.control).name;
    // Covers the controls that have no row above, such as MainWindow's 按钮2, 按钮3 and 按钮5, and any
    // added later: whatever their name is, it must not be empty.
    for (const WindowDefinition& window : programWindowDefinitions())
        for (const ControlDefinition& c : window.controls)
            EXPECT_FALSE(accessibleControlName(c).empty()) << window.name << " " << c.name << " is nameless";
}

}  // namespace
