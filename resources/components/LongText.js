.pragma library

// What an editor shows of a todo while it is not being edited: a text of a megabyte laid out
// whole keeps the UI thread busy for seconds, so a long one is cut to its first characters
// and at most a few dozen lines, elided.

const previewLength = 2000
const previewLines = 40

function shortened(value) {
    const text = value === undefined || value === null ? "" : String(value)
    if (text.length <= previewLength)
        return text
    return text.slice(0, previewLength).split("\n").slice(0, previewLines).join("\n") + "…"
}
