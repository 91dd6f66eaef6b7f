import QtQuick

// A text with the search term highlighted, elided at the right. Qt Quick elides only plain
// and styled text, and only rich text draws the highlight's background, so the plain text is
// cut to what fits first and the highlight is applied to that.
Text {
    id: label

    required property ListWindow scene
    // The text as stored; markup in it shows literally.
    required property string plainText

    TextMetrics {
        id: fitted
        font: label.font
        text: label.plainText
        elide: Text.ElideRight
        elideWidth: label.width
    }

    textFormat: Text.RichText
    text: scene.highlightSearchText(fitted.elidedText)
    wrapMode: Text.NoWrap
    clip: true
}
