// platform/kit/kit_application.h - the toolkit's application object.
#pragma once

class QApplication;

// Makes the toolkit's application object (it lives until the process ends).
// The toolkit sets the C library's locale from the environment as it starts;
// the form of numbers (LC_NUMERIC) is put back as it was, so that what the
// system writes and reads through the C library (values, statement texts,
// files) keeps one form while the toolkit shows the user's own.
QApplication *kit_new_application(int &argc, char **argv);
