// Frame rules of data-entry controls: the standard groups, matching and style-sheet text.
#include "shell/control_style_rules.h"

#include <QStringList>

#include <algorithm>
#include <array>

namespace shell {

namespace {

// A condition reads as 1 or 0 so it can be compared with a rule's isValue; conditionsHold skips
// None and never asks for it.
int conditionValue(ControlCondition condition, const ControlFacts& control)
{
    switch (condition) {
    case ControlCondition::None: return 0;
    case ControlCondition::Flat: return control.flat ? 1 : 0;
    case ControlCondition::Disabled: return control.disabled ? 1 : 0;
    case ControlCondition::ReadOnly: return control.readOnly ? 1 : 0;
    case ControlCondition::Required: return control.required ? 1 : 0;
    }
    return 0;
}

bool conditionsHold(const StyleRule& rule, const ControlFacts& control)
{
    // Both conditions must equal isValue. Group 8, for example, needs an entry that is neither
    // read-only nor required.
    for (const auto condition : {rule.ifProperty, rule.ifProperty2}) {
        if (condition != ControlCondition::None
            && conditionValue(condition, control) != rule.isValue)
            return false;
    }
    return true;
}

bool typeMatches(ControlType ruleType, ControlType controlType, bool supportDropLists)
{
    if (ruleType == controlType)
        return true;
    // A combo rule also frames drop combos, but a list rule frames drop lists only when they are
    // supported.
    if (ruleType == ControlType::Combo && controlType == ControlType::DropCombo)
        return true;
    return ruleType == ControlType::List && controlType == ControlType::DropList
        && supportDropLists;
}

void setProperty(ControlFrame& frame, FrameProperty property, const QString& value)
{
    switch (property) {
    // Values arrive as text. A flag or width that is not a number reads as 0, and so does a
    // negative width.
    case FrameProperty::Rounded: frame.rounded = value.trimmed().toInt() != 0; break;
    case FrameProperty::LineWidth: frame.lineWidth = std::max(0, value.trimmed().toInt()); break;
    case FrameProperty::BorderColor: {
        bool ok = false;
        const int color = value.trimmed().toInt(&ok);
        // A colour that does not parse becomes NoColor, which frameStyleSheet leaves out of the
        // sheet.
        frame.borderColor = ok ? color : NoColor;
        break;
    }
    case FrameProperty::FillColor: {
        bool ok = false;
        const int color = value.trimmed().toInt(&ok);
        frame.fillColor = ok ? color : NoColor;
        break;
    }
    case FrameProperty::ImageName: frame.imageName = value.trimmed(); break;
    }
}

const char* layerName(SheetLayer layer)
{
    return layer == SheetLayer::Frame ? "frame" : "focus";
}

QString startMarker(SheetLayer layer)
{
    return QStringLiteral("\n/* vestrina:%1 */\n").arg(QLatin1String(layerName(layer)));
}

QString endMarker(SheetLayer layer)
{
    return QStringLiteral("\n/* vestrina:%1 end */").arg(QLatin1String(layerName(layer)));
}

// Cuts `layer`'s section out of `sheet`; returns its rules.
QString takeLayer(QString& sheet, SheetLayer layer)
{
    const QString start = startMarker(layer);
    const QString end = endMarker(layer);
    const qsizetype from = sheet.indexOf(start);
    if (from < 0)
        return {};
    // The end marker is searched only after the start, and only the first section is taken. If
    // either marker is missing, the sheet is left as it was and nothing is returned.
    const qsizetype to = sheet.indexOf(end, from + start.size());
    if (to < 0)
        return {};
    const QString rules = sheet.mid(from + start.size(), to - from - start.size());
    // The cut runs from the start marker's leading newline through the end marker, so neither
    // marker is left behind.
    sheet.remove(from, to + end.size() - from);
    return rules;
}

// withSheetLayer indexes its sections by the layer's enum value, so this order must match the
// enum's. It also fixes the order in which sections are written back.
constexpr std::array AllLayers{SheetLayer::Frame, SheetLayer::Focus};

std::vector<StyleRule> boxGroup(ControlType type, ControlCondition first, ControlCondition second,
                                int isValue, BgrColor border, BgrColor fill, FrameCorners corners)
{
    const QString flag =
        corners == FrameCorners::Rounded ? QStringLiteral("1") : QStringLiteral("0");
    const auto rule = [&](FrameProperty property, const QString& value) {
        return StyleRule{type, OverlayType::Box, property, first, second, isValue, value};
    };
    // LineWidth reuses the corner flag: rounded frames get width 1 and square ones 0, which
    // frameStyleSheet still draws as 1 px.
    return {rule(FrameProperty::Rounded, flag),
            rule(FrameProperty::BorderColor, QString::number(border)),
            rule(FrameProperty::FillColor, QString::number(fill)),
            rule(FrameProperty::LineWidth, flag)};
}

std::vector<StyleRule> standardGroup(int group, FrameCorners corners)
{
    using enum ControlCondition;
    using colors::Gray;
    using colors::White;
    using colors::LightPink;
    const QString buttonFace = QStringLiteral("~Button1.bmp");
    // Any group number outside 1..12 adds no rules.
    switch (group) {
    case 1: return boxGroup(ControlType::Spin, ReadOnly, ReadOnly, 0, Gray, White, corners);
    case 2: return boxGroup(ControlType::Combo, ReadOnly, ReadOnly, 0, Gray, White, corners);
    case 3: return boxGroup(ControlType::Combo, ReadOnly, ReadOnly, 1, Gray, LightPink, corners);
    case 4: return boxGroup(ControlType::List, Disabled, Disabled, 0, Gray, White, corners);
    case 5: return boxGroup(ControlType::List, Disabled, Disabled, 1, Gray, LightPink, corners);
    case 6: return boxGroup(ControlType::Text, ReadOnly, ReadOnly, 0, Gray, White, corners);
    case 7: return boxGroup(ControlType::Text, ReadOnly, ReadOnly, 1, Gray, LightPink, corners);
    case 8: return boxGroup(ControlType::Entry, ReadOnly, Required, 0, Gray, White, corners);
    case 9: return boxGroup(ControlType::Entry, ReadOnly, ReadOnly, 1, Gray, LightPink, corners);
    case 10:
        return boxGroup(ControlType::Entry, Required, Required, 1, colors::Black,
                        colors::LightYellow, corners);
    case 11:
        return {StyleRule{ControlType::Button, OverlayType::Image, FrameProperty::ImageName, None,
                          None, 0, buttonFace}};
    case 12:
        return {StyleRule{ControlType::Check, OverlayType::Image, FrameProperty::ImageName, Flat,
                          Flat, 1, buttonFace}};
    default: return {};
    }
}

} // namespace

std::optional<ControlFrame> frameFor(const std::vector<StyleRule>& rules,
                                     const ControlFacts& control, bool supportDropLists)
{
    if (control.type == ControlType::DropList && !supportDropLists)
        return std::nullopt;
    std::vector<const StyleRule*> sorted;
    sorted.reserve(rules.size());
    for (const auto& rule : rules)
        sorted.push_back(&rule);
    // Rules are tried in descending order of their first condition's enum value, with ties keeping
    // their given order; a stable sort is needed so that order still decides among equals.
    std::stable_sort(sorted.begin(), sorted.end(), [](const StyleRule* a, const StyleRule* b) {
        return static_cast<int>(a->ifProperty) > static_cast<int>(b->ifProperty);
    });
    const auto matches = [&](const StyleRule* rule) {
        return typeMatches(rule->controlType, control.type, supportDropLists)
               && conditionsHold(*rule, control);
    };
    // The first rule that fits picks the overlay, box or image; properties of the other overlay
    // are ignored even when their rules fit too.
    const auto first = std::find_if(sorted.begin(), sorted.end(), matches);
    if (first == sorted.end())
        return std::nullopt;
    ControlFrame frame;
    frame.overlay = (*first)->overlay;
    // Every fitting rule of that overlay then sets its property in sorted order, so a later rule
    // overrides an earlier one for the same property.
    for (const StyleRule* rule : sorted) {
        if (rule->overlay == frame.overlay && matches(rule))
            setProperty(frame, rule->property, rule->value);
    }
    return frame;
}

FacePadding facePadding(int lineHeight)
{
    if (lineHeight <= 0)
        return {};
    // A line height of 16 gives 6 px top and bottom and 12 px at the sides.
    return {lineHeight / 4 + 2, lineHeight / 2 + 4};
}

QString frameStyleSheet(const ControlFrame& frame, const QString& selector, int lineHeight)
{
    QStringList declarations;
    if (frame.overlay == OverlayType::Image) {
        // An image frame with no name yields an empty sheet rather than a rule with an empty url.
        if (frame.imageName.isEmpty())
            return {};
        declarations
            << QStringLiteral("border-image: url(%1);").arg(frameImagePath(frame.imageName));
        // A face image takes the place of the style's own button frame and its margins; without
        // room of its own the caption would fill the face edge to edge and be cut.
        if (const FacePadding room = facePadding(lineHeight); room.vertical > 0)
            declarations << QStringLiteral("padding: %1px %2px;")
                                .arg(room.vertical)
                                .arg(room.horizontal);
    } else {
        // A line width of 0 is drawn as the thinnest line, as the screen draws a zero-width pen.
        declarations << QStringLiteral("border: %1px solid%2;")
                            .arg(std::max(1, frame.lineWidth))
                            .arg(frame.borderColor == NoColor
                                     ? QString()
                                     : QLatin1Char(' ') + cssColor(frame.borderColor));
        if (frame.rounded)
            declarations << QStringLiteral("border-radius: 4px;");
        if (const QString fill = cssColor(frame.fillColor); !fill.isEmpty())
            declarations << QStringLiteral("background-color: %1;").arg(fill);
    }
    // Example: a rounded box of width 0 with a Gray border and White fill, on selector QLineEdit,
    // gives "QLineEdit { border: 1px solid #808080; border-radius: 4px; background-color: #ffffff;
    // }".
    return QStringLiteral("%1 { %2 }").arg(selector, declarations.join(QLatin1Char(' ')));
}

QString styleSelector(const char* className)
{
    // Qt style sheets write a namespaced class with "--" in place of "::", so a::B becomes a--B.
    return QString::fromLatin1(className).replace(QStringLiteral("::"), QStringLiteral("--"));
}

QString frameImagePath(const QString& imageName)
{
    // "~Button1.bmp" becomes ":/shell/Button1.bmp" in the resources. Any other name is a file path
    // whose backslashes become forward slashes.
    if (imageName.startsWith(QLatin1Char('~')))
        return QStringLiteral(":/shell/") + imageName.mid(1);
    return QString(imageName).replace(QLatin1Char('\\'), QLatin1Char('/'));
}

std::vector<StyleRule> standardStyleRules(std::initializer_list<int> groups, FrameCorners corners)
{
    std::vector<StyleRule> rules;
    // Groups are appended in the order given, and frameFor keeps that order among rules of equal
    // rank.
    for (const int group : groups) {
        auto more = standardGroup(group, corners);
        rules.insert(rules.end(), more.begin(), more.end());
    }
    return rules;
}

std::vector<StyleRule> allStandardStyleRules(FrameCorners corners)
{
    return standardStyleRules({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, corners);
}

QString withSheetLayer(const QString& sheet, SheetLayer layer, const QString& rules)
{
    QString base = sheet;
    std::array<QString, AllLayers.size()> sections;
    for (std::size_t i = 0; i < AllLayers.size(); ++i)
        sections[i] = takeLayer(base, AllLayers[i]);
    sections[static_cast<std::size_t>(layer)] = rules.trimmed();
    for (std::size_t i = 0; i < AllLayers.size(); ++i) {
        // Blank rules drop the layer. Non-empty sections are appended at the end of the sheet,
        // always frame before focus.
        if (!sections[i].isEmpty())
            base += startMarker(AllLayers[i]) + sections[i] + endMarker(AllLayers[i]);
    }
    return base;
}

QString sheetLayer(const QString& sheet, SheetLayer layer)
{
    QString copy = sheet;
    // takeLayer cuts what it returns, so it works on a copy and leaves the caller's sheet
    // unchanged.
    return takeLayer(copy, layer);
}

} // namespace shell
