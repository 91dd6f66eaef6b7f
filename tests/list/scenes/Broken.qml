import QtQuick

Window {
    unknownProperty: 1
}
