#pragma once
// The program's wiring: one instance per window, created on first use. The
// windows know nothing of each other; what one asks of another (a window to
// show, the dialog to go) it signals, and the registry, which connects every
// window it creates, does it.

class Form1;
class Form2;
class Form3;
class frmProperties;

namespace terminal {
class DailyLog;
}

namespace windows {

// The small window; created (state all zero, not loaded) on first use.
Form1& form1();

// Showing a terminal window: a window that is not loaded yet is created and
// loaded first (its load step runs), then made visible; a loaded one is made
// visible as it was left, but not minimized.
void showForm1();
void showForm3();
Form3* form3IfLoaded();

// The splash screen: the first showing creates and loads it and centres it;
// later showings only make it visible where it is, behind every window.
void showForm2();
Form2* form2IfLoaded();

// The port settings dialog: created and loaded when not open, otherwise only
// brought to the front. unloadProperties() closes it; the next show loads it anew.
void showProperties();
frmProperties* propertiesIfOpen();
void unloadProperties();

// The daily log that both views append to; created on first use.
terminal::DailyLog& dailyLog();

// Destroys every window and the daily log (at the end of the program, before
// the application object goes); the next use starts afresh, which tests rely on.
void destroyAll();

}  // namespace windows
