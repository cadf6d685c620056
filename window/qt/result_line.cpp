#include "result_line.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace tarnwick {
namespace {

// Screen readers speak a label's new text only while it has the focus, and a
// label never does; Qt 6.4 also sends text changes in a form that Orca cannot
// speak. What they do speak is a notification that is shown. So the result
// line presents itself as a notification named by its sentence, and shows
// itself anew after every Check. From Qt 6.8 an announcement says it directly.
class ResultLineAccessible : public QAccessibleWidget {
public:
    explicit ResultLineAccessible(ResultLine* line)
        : QAccessibleWidget(line, QAccessible::Notification) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name)
            return static_cast<const QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

QAccessibleInterface* resultLineAccessible(const QString& className, QObject* object) {
    if (className == QLatin1String(ResultLine::staticMetaObject.className()))
        return new ResultLineAccessible(static_cast<ResultLine*>(object));
    return nullptr;
}

void announce(ResultLine* line, const QString& sentence) {
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent event(line, sentence);
    QAccessible::updateAccessibility(&event);
#else
    Q_UNUSED(sentence);
    QAccessibleEvent event(line, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
#endif
}

} // namespace

ResultLine::ResultLine(QWidget* parent)
    : QLabel(parent) {
    static const bool installed = [] {
        QAccessible::installFactory(resultLineAccessible);
        return true;
    }();
    Q_UNUSED(installed);
    setTextFormat(Qt::PlainText); // an entry is never markup
    setWordWrap(false);
}

void ResultLine::setSentence(const QString& sentence) {
    setText(sentence);
    adjustSize();
    if (!sentence.isEmpty())
        announce(this, sentence);
}

} // namespace tarnwick
