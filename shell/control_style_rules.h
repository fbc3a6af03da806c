#pragma once
// The drawn frames of a window's data-entry controls: the rules a window passes, which rules
// frame which control, the style-sheet text that draws the frame, and the tagged sections of a
// widget's style sheet that the appearance services own.

#include "shell/colors.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

namespace shell {

// Control kinds as the appearance services tell them apart.
enum class ControlType {
    Other,      // labels, panels, frames: never framed nor highlighted
    Entry,      // a one-line entry
    Spin,       // spin boxes, date and number entries with arrows
    Text,       // a multi-line text box
    Check,
    Radio,
    Button,
    List,       // a list or table without a drop-down
    DropList,   // a list that drops down, no typing
    Combo,      // a list with an entry, always open
    DropCombo,  // a list with an entry that drops down
    Group,
    Sheet,      // a set of tabs
};

// A condition a rule puts on a control. Rules are tried from the highest condition down, so the
// order of these values is part of the rules: a required entry's rules come before its
// read-only rules.
enum class ControlCondition { None = 0, Flat = 1, Disabled = 2, ReadOnly = 3, Required = 4 };

enum class OverlayType { Box, Image };
enum class FrameProperty { Rounded, BorderColor, FillColor, LineWidth, ImageName };

// Dynamic widget properties a window sets on its controls for the rules to see.
inline constexpr char RequiredProperty[] = "required";   // bool: the field must be filled in
inline constexpr char FlatProperty[] = "flat";           // bool: a flat check box

// What the rules look at in one control.
struct ControlFacts {
    ControlType type = ControlType::Other;
    bool readOnly = false;
    bool required = false;
    bool disabled = false;
    bool flat = false;
};

// One rule: for controls of `controlType` meeting the conditions, the frame's `property` is
// `value`. A condition of None is no condition; every given condition must equal `isValue`.
struct StyleRule {
    ControlType controlType = ControlType::Entry;
    OverlayType overlay = OverlayType::Box;
    FrameProperty property = FrameProperty::FillColor;
    ControlCondition ifProperty = ControlCondition::None;
    ControlCondition ifProperty2 = ControlCondition::None;
    int isValue = 0;
    QString value;   // colours as stored numbers, flags and widths as numbers, images by name
};

inline constexpr int MaxRuleValueLength = 125;

// The frame drawn around one control.
struct ControlFrame {
    OverlayType overlay = OverlayType::Box;
    bool rounded = false;
    int lineWidth = 0;
    BgrColor borderColor = NoColor;
    BgrColor fillColor = NoColor;
    QString imageName;
    friend bool operator==(const ControlFrame&, const ControlFrame&) = default;
};

// The frame `rules` give a control, or nullopt when no rule matches it. The rules are taken
// from the highest condition down (rules with equal conditions keep the order they were added
// in); the first one that matches chooses the overlay type, then every matching rule of that
// overlay type sets its property, a later one overwriting an earlier one. So an entry that is
// both read-only and required takes the read-only colours. Each control's frame comes from its
// own state alone, whatever other controls the window has. Qt's combo boxes always drop down,
// so combo rules frame editable drop-down combos; a drop list is framed (by the list rules)
// only when `supportDropLists` is set.
std::optional<ControlFrame> frameFor(const std::vector<StyleRule>& rules,
                                     const ControlFacts& control, bool supportDropLists = false);

// The room a face image keeps around a caption written in a font whose lines are `lineHeight`
// pixels high, so that the whole caption shows at every screen font: a quarter of a line and
// 2 pixels above and below, half a line and 4 pixels left and right (5 and 10 pixels for the
// 13-pixel line of an 8-point font, as the 80 x 26 face was drawn for).
struct FacePadding {
    int vertical = 0;
    int horizontal = 0;
    friend bool operator==(const FacePadding&, const FacePadding&) = default;
};
FacePadding facePadding(int lineHeight);

// The style sheet drawing `frame` on widgets matched by `selector` (see styleSelector). A face
// image keeps the padding of `lineHeight` (none when it is 0) around the control's caption.
QString frameStyleSheet(const ControlFrame& frame, const QString& selector, int lineHeight = 0);

// The style-sheet type selector for a widget class ("QLineEdit"; "ns--Class" for ns::Class).
QString styleSelector(const char* className);

// The resource path of a frame image: "~Name.bmp" is an image carried in the program
// (":/shell/Name.bmp"); any other name is a file path and is returned with "/" separators.
QString frameImagePath(const QString& imageName);

// The standard rule groups 1 to 12 that windows pass, always in ascending order:
//   1 spin boxes; 2-3 combos (writable, read-only); 4-5 lists (enabled, disabled);
//   6-7 text boxes (writable, read-only); 8-10 entries (plain, read-only, required);
//   11 buttons (face image); 12 flat check boxes (face image).
// Groups 2-3, 4-5, 6-7 and 8-10 go together; most small windows pass only 11 and 12.
// Square corners give rounding 0 and line width 0 (drawn as the thinnest line).
enum class FrameCorners { Rounded, Square };
std::vector<StyleRule> standardStyleRules(std::initializer_list<int> groups,
                                          FrameCorners corners = FrameCorners::Rounded);
// Every group, 1 to 12.
std::vector<StyleRule> allStandardStyleRules(FrameCorners corners = FrameCorners::Rounded);

// Sections of a widget's style sheet owned by the appearance services. Each sits between its
// own comment markers after whatever the window set itself, in this order, so the focus
// colour always wins over the frame's fill.
enum class SheetLayer { Frame, Focus };

// `sheet` with `layer`'s section holding `rules` (an empty `rules` removes the section).
// Everything else in the sheet stays as it was; removing a section just added gives back the
// original sheet.
QString withSheetLayer(const QString& sheet, SheetLayer layer, const QString& rules);
// The rules in `layer`'s section of `sheet`; empty when there is none.
QString sheetLayer(const QString& sheet, SheetLayer layer);

} // namespace shell
