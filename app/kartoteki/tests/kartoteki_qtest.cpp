#include "vimo_qtest.h"
#include <QtTest>
class KartotekiTmp : public QObject { Q_OBJECT private slots: void nic() {} };
VIMO_QTEST(KartotekiTmp)
#include "kartoteki_qtest.moc"
