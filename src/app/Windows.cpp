/*
 * Holds the windows and the log in one registry of owning pointers, where an empty pointer means
 * not created. The show functions create what is missing and connect its signals to other
 * functions here, so control passes between windows through this code. form1 leaves Form_Load to
 * the program's start, while showForm2, showForm3 and showProperties run it themselves.
 */
#include "app/Windows.h"

#include "common/Boxes.h"
#include "platform/Centring.h"
#include "platform/WindowManager.h"
#include "settings/frmProperties.h"
#include "splash/Form2.h"
#include "terminal/DailyLog.h"
#include "terminal/Form1.h"
#include "terminal/Form3.h"

#include <memory>

namespace windows {

namespace {
// Left to static destruction, the members would go in reverse order, the log first, and only after
// main has destroyed its application object; destroyAll empties them earlier and in its own order.
struct Registry {
    std::unique_ptr<Form1> form1;
    std::unique_ptr<Form2> form2;
    std::unique_ptr<Form3> form3;
    std::unique_ptr<frmProperties> properties;
    std::unique_ptr<terminal::DailyLog> log;
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// The view is also the context of its connections, so they end with it. Only the other view
// differs: Form1 is given showForm3, and Form3 is given showForm1.
void wire(terminal::TerminalView& view, void (*showOtherView)())
{
    using terminal::TerminalView;
    QObject::connect(&view, &TerminalView::splashRequested, &view, &showForm2);
    QObject::connect(&view, &TerminalView::otherViewRequested, &view, showOtherView);
    QObject::connect(&view, &TerminalView::propertiesRequested, &view, &showProperties);
}
}  // namespace

Form1& form1()
{
    Registry& r = registry();
    if (!r.form1) {
        r.form1 = std::make_unique<Form1>(dailyLog());
        wire(*r.form1, &showForm3);
    }
    return *r.form1;
}

void showForm1() { platform::showAsLeft(&form1()); }

void showForm3()
{
    Registry& r = registry();
    if (!r.form3) {
        r.form3 = std::make_unique<Form3>(dailyLog());
        wire(*r.form3, &showForm1);
        // The pointer is already stored here, so a call to form3IfLoaded during the load finds the
        // window.
        r.form3->Form_Load();
        r.form3->showMaximized();
        return;
    }
    platform::showAsLeft(r.form3.get());  // later only made visible again, as it was left
}

Form3* form3IfLoaded() { return registry().form3.get(); }

void showForm2()
{
    Registry& r = registry();
    if (!r.form2) {
        r.form2 = std::make_unique<Form2>();
        // This connection brings up the small window when the splash has finished.
        QObject::connect(r.form2.get(), &Form2::slideEnded, r.form2.get(), &showForm1);
        r.form2->Form_Load();
        platform::centreOnScreen(r.form2.get());
        r.form2->show();
        return;
    }
    // Shown again where its slide ended, behind the window that showed it: on
    // a wide screen that place lies on the screen, and the splash must cover
    // nothing there.
    platform::showBehindAll(r.form2.get());
}

Form2* form2IfLoaded() { return registry().form2.get(); }

void showProperties()
{
    Registry& r = registry();
    if (!r.properties) {
        Form1& owner = form1();
        // The dialog works on the small window's port and labels even when the other view asked
        // for it, so form1 is created if need be and must outlive the dialog.
        r.properties = std::make_unique<frmProperties>(
            settings::PortTarget{owner.MSComm1, owner.Label2, owner.Label4, owner.Label6});
        QObject::connect(r.properties.get(), &frmProperties::unloadRequested, r.properties.get(), &unloadProperties);
        QObject::connect(r.properties.get(), &frmProperties::portClosing, &owner, &Form1::takeWhatThePortHasRead);
        r.properties->Form_Load();
    }
    r.properties->show();
    r.properties->raise();
    r.properties->activateWindow();
}

frmProperties* propertiesIfOpen() { return registry().properties.get(); }

void unloadProperties()
{
    Registry& r = registry();
    if (!r.properties)
        return;
    // The dialog may be unloading itself from its own button's handler.
    r.properties->hide();
    // Releasing empties the registry at once, so the next showProperties builds a new dialog while
    // the old one waits for the event loop to delete it.
    r.properties.release()->deleteLater();
}

terminal::DailyLog& dailyLog()
{
    Registry& r = registry();
    if (!r.log)
        r.log = std::make_unique<terminal::DailyLog>(program::showNotice);
    return *r.log;
}

// The dialog goes before the form whose port it was given, and both views go before the log they
// append to.
void destroyAll()
{
    Registry& r = registry();
    r.properties.reset();
    r.form3.reset();
    r.form2.reset();
    r.form1.reset();
    r.log.reset();
}

}  // namespace windows
