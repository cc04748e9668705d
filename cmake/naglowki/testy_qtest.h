// The headers most of the Qt Test programs' batches read, compiled once for
// all of them (cmake/VimoHelpers.cmake, "Precompiled headers"). No source
// includes this file: a batch gets it before its own includes, so a file
// must still include what it uses.
#pragma once

#include "qt.h"

#include <bitset>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstring>
#include <deque>
#include <span>
#include <thread>

#include <QDebug>
#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSize>
#include <QStringView>
#include <QTemporaryDir>

#include <QAction>
#include <QClipboard>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGroupBox>
#include <QMainWindow>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTableWidget>
#include <QToolTip>

// Qt Test without <QTest> itself, which chooses its network part by
// QT_NETWORK_LIB, defined only in the programs that use Qt Network: what
// it includes but that, so a batch reads only qtest.h's own templates.
#include <QtCore/qabstractitemmodel.h>
#include <QtCore/qbitarray.h>
#include <QtCore/qcborarray.h>
#include <QtCore/qcbormap.h>
#include <QtCore/qcborvalue.h>
#include <QtCore/qurl.h>
#include <QtCore/quuid.h>
#include <QtGui/qicon.h>
#include <QtGui/qregion.h>
#include <QtGui/qvector4d.h>
#include <QtTest/qbenchmark.h>
#include <QtTest/qsignalspy.h>
#include <QtTest/qtestcase.h>
#include <QtTest/qtestdata.h>
#include <QtTest/qtestevent.h>
#include <QtTest/qtesttouch.h>
