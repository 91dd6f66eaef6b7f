.pragma library

// The main window's search rules as plain functions of their inputs, so that they can be
// checked with tables of cases. The scene passes its search term and theme.

function textOf(value) {
    return value === undefined || value === null ? "" : String(value)
}

// Makes a text safe to show as rich text: markup in it shows literally and loads nothing.
// This is the one place where the main window turns the user's text into markup.
function escapeRichText(text) {
    return textOf(text).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        .replace(/"/g, "&quot;").replace(/'/g, "&#39;")
        // Rich text would fold line breaks and runs of spaces, which the plain text shows.
        .replace(/\r\n|\r|\n/g, "<br>").replace(/(^|<br>| ) /g, "$1&nbsp;")
}

function normalizedTerm(term) {
    return textOf(term).trim().toLowerCase()
}

// True when the trimmed term is not empty and occurs in the value, ignoring case.
function containsSearchTerm(value, term) {
    const needle = normalizedTerm(term)
    return needle !== "" && textOf(value).toLowerCase().indexOf(needle) >= 0
}

// The escaped text with every occurrence of the trimmed term wrapped in a highlight span.
function highlightSearchText(text, term, lightTheme) {
    const value = textOf(text)
    const needle = normalizedTerm(term)
    if (needle === "")
        return escapeRichText(value)
    const style = "background-color:" + (lightTheme ? "#ffe08a" : "#7a5a16")
        + "; color:" + (lightTheme ? "#1f1f1f" : "#fff2c2") + "; font-weight:600;"
    const lower = value.toLowerCase()
    let result = ""
    let cursor = 0
    for (;;) {
        const found = lower.indexOf(needle, cursor)
        if (found < 0)
            break
        result += escapeRichText(value.slice(cursor, found))
        result += "<span style=\"" + style + "\">"
            + escapeRichText(value.slice(found, found + needle.length)) + "</span>"
        cursor = found + needle.length
    }
    return result + escapeRichText(value.slice(cursor))
}

// At most maxChars characters of the value, cut around the first match of the term.
function excerptAroundSearch(value, term, maxChars) {
    const text = textOf(value)
    if (text.length <= maxChars)
        return text
    const needle = normalizedTerm(term)
    const found = needle === "" ? -1 : text.toLowerCase().indexOf(needle)
    if (found < 0)
        return text.slice(0, maxChars - 1) + "…"
    const available = Math.max(needle.length, maxChars - 2)
    let start = Math.max(0, found - Math.floor((available - needle.length) / 2))
    const end = Math.min(text.length, start + available)
    start = Math.max(0, end - available)
    return (start > 0 ? "…" : "") + text.slice(start, end) + (end < text.length ? "…" : "")
}

// Up to two todo texts of the entry: those that match the term when there is one, else the
// first ones.
function previewText(entry, term) {
    const texts = []
    const todos = entry && entry.todos ? entry.todos : []
    for (let i = 0; i < todos.length; ++i) {
        const text = textOf(todos[i].text).trim()
        if (text !== "")
            texts.push(text)
    }
    if (normalizedTerm(term) !== "") {
        const matching = texts.filter(text => containsSearchTerm(text, term)).slice(0, 2)
        if (matching.length > 0)
            return matching.join("，")
    }
    return texts.length > 0 ? texts.slice(0, 2).join("，") : "暂无待办内容"
}

function sidebarPreviewText(entry, term) {
    return excerptAroundSearch(previewText(entry, term), term, 18)
}
