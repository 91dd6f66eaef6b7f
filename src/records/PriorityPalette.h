#pragma once

#include <QColor>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The priority palette as the scenes read it; every rule lives in Priorities.
class PriorityPalette final : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The five priorities in menu order, each {"value", "color", "name"}.
    Q_PROPERTY(QVariantList entries READ entries CONSTANT)
    // The value of a todo without a colour of its own.
    Q_PROPERTY(QString gray READ gray CONSTANT)

public:
    explicit PriorityPalette(QObject *parent = nullptr);

    QVariantList entries() const;
    QString gray() const;
    // The value's colour; gray's for "gray", "none" and any unknown value.
    Q_INVOKABLE QColor colorOf(const QString &value) const;
    // True for "red", "orange", "blue" and "green" only.
    Q_INVOKABLE bool hasColor(const QString &value) const;
    // The value's colour at `alpha`, for a row's tint; transparent for a value without colour.
    Q_INVOKABLE QColor tintOf(const QString &value, double alpha) const;
};
