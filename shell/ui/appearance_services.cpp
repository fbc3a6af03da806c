// The factory of every window's appearance objects and their part in its opening.
#include "shell/ui/appearance_services.h"

#include "shell/app_state.h"
#include "shell/main_frame_rules.h"
#include "shell/ui/control_font_manager.h"
#include "shell/ui/control_styler.h"
#include "shell/ui/focus_highlighter.h"
#include "shell/ui/frame_background.h"
#include "shell/ui/window_placement.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace shell {

namespace {

// Event number handed to addHotSpot for each clickable background text; nothing in this file
// handles it.
constexpr int TitleClickEvent = 1400;

// Runs the appearance steps of a window's opening on its first show.
class AppearanceOpening final : public QObject {
public:
    // Its QObject parent is the placement, so it is destroyed along with the WindowPlacement that
    // the factory hands back. The window, styler and font manager are only watched through
    // QPointers.
    AppearanceOpening(QWidget& window, WindowPlacement* placement, ControlStyler* styler,
                      ControlFontManager* fonts, const AppState& app)
        : QObject(placement), m_window(&window), m_placement(placement), m_styler(styler),
          m_fonts(fonts), m_app(app)
    {
        // If the window is already visible when its objects are made, the steps run at once.
        // Otherwise they wait for the first Show event.
        if (window.isVisible())
            open();
        else
            window.installEventFilter(this);
    }

    ~AppearanceOpening() override
    {
        // The QPointer is null once the window is gone, and removing the filter is then skipped.
        if (m_window)
            m_window->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_window && event->type() == QEvent::Show) {
            // The filter is removed before open(), so the steps run on the first show only and
            // later shows pass untouched.
            m_window->removeEventFilter(this);
            open();
        }
        // Returns false so the Show event still reaches the window.
        return false;
    }

private:
    // The screen font is read from the AppState now, at the first show, not when the factory ran.
    // The font comes first, then the styler's frames. The placement goes last, through a
    // zero-delay timer, so it runs after the show has finished. Each step is skipped if its object
    // was never made or is already destroyed.
    void open()
    {
        if (m_fonts)
            m_fonts->applyScreenFont(m_app.screenFont);
        if (m_styler)
            m_styler->apply();
        if (m_placement)
            QTimer::singleShot(0, m_placement.data(), &WindowPlacement::WindowPlacementFit);
    }

    QPointer<QWidget> m_window;
    QPointer<WindowPlacement> m_placement;
    QPointer<ControlStyler> m_styler;
    QPointer<ControlFontManager> m_fonts;
    // A reference, so the AppState must outlive the window, as it must for the factory's lambda.
    const AppState& m_app;
};

} // namespace

void installAppearanceServices(AppState& app)
{
    app.services.appearance = appearanceFactory(app);
    app.services.frameBackground = [](QWidget& area,
                                      const std::vector<FrameBackgroundText>& texts) {
        return std::unique_ptr<QObject>(makeFrameBackground(area, texts));
    };
}

AppearanceFactory appearanceFactory(const AppState& app)
{
    // Captures `app` by reference; each call builds a fresh set of objects for one window.
    return [&app](QWidget& window, const AppearanceRequest& request) {
        auto placement = std::make_unique<WindowPlacement>(&window);
        auto styler = std::make_unique<ControlStyler>(&window);
        styler->addRules(allStandardStyleRules());
        auto highlighter = std::make_unique<FocusHighlighter>(&window);
        std::unique_ptr<ControlFontManager> fonts;
        if (request.fontManager)
            fonts = std::make_unique<ControlFontManager>(&window);
        // Deliberately left out of the returned vector: its parent, the placement, owns it. The
        // raw pointers stay valid after the moves below, because moving a unique_ptr does not move
        // the object it holds.
        new AppearanceOpening(window, placement.get(), styler.get(), fonts.get(), app);

        // Ownership of the objects passes to the caller.
        std::vector<std::unique_ptr<QObject>> objects;
        objects.push_back(std::move(placement));
        objects.push_back(std::move(styler));
        objects.push_back(std::move(highlighter));
        if (fonts)
            objects.push_back(std::move(fonts));
        return objects;
    };
}

std::unique_ptr<FrameBackground> makeFrameBackground(QWidget& area,
                                                     const std::vector<FrameBackgroundText>& texts)
{
    auto background = std::make_unique<FrameBackground>(&area);
    background->setTextMargins(5, 5, 5, 5);
    for (const FrameBackgroundText& text : texts) {
        FrameText item;
        item.label = text.name;
        item.text = text.text;
        item.fontName = text.font;
        item.fontSize = text.points;
        item.bold = text.bold;
        item.align = text.placementKind;
        // The frame's colours: the text, then the copy drawn down and right (silver), then the
        // one drawn up and left (white); both copies are shifted by one pixel.
        const auto color = [&text](std::size_t i) {
            // A missing entry becomes NoColor. For example, a text with one colour gets NoColor
            // for both its dark and light copies.
            return i < text.colors.size() ? text.colors[i] : NoColor;
        };
        item.color = color(0);
        item.darkColor = color(1);
        item.lightColor = color(2);
        // The offsets cross between the two structs as written: xOffset feeds lightOffset, yOffset
        // feeds darkOffset, and position feeds yOffset.
        item.lightOffset = text.xOffset;
        item.darkOffset = text.yOffset;
        item.yOffset = text.position;
        background->addText(std::move(item));
        // The hot spot is keyed by the text's name, the same value stored as the item's label.
        if (text.clickable)
            background->addHotSpot(text.name, TitleClickEvent);
    }
    return background;
}

} // namespace shell
