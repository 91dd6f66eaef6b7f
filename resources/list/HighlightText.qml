import QtQuick

// A text with the search term highlighted, elided at the right. Qt Quick elides only plain
// and styled text, and only rich text draws the highlight's background, so the plain text is
// cut to what fits first and the highlight is applied to that.
Text {
    id: label

    required property QtObject scene
    // The text as stored; markup in it shows literally.
    required property string plainText
    // Lines the text may take before it is cut.
    property int lines: 1

    TextMetrics {
        id: fitted
        font: label.font
        text: label.plainText
        elide: Text.ElideRight
        // A wrapped line can end short of the width, so the room of later lines counts less.
        elideWidth: label.lines > 1 ? label.width * label.lines - label.font.pixelSize * 2 : label.width
    }

    textFormat: Text.RichText
    text: scene.highlightSearchText(fitted.elidedText)
    wrapMode: lines > 1 ? Text.Wrap : Text.NoWrap
    maximumLineCount: lines
    clip: true
}
