.pragma library

// The priority values in menu order, with their colours and names. Any other value is drawn
// like "gray".
const palette = [
    { value: "red", color: "#ff5f57", name: "红色" },
    { value: "orange", color: "#ffbd2e", name: "橙色" },
    { value: "blue", color: "#1d8cf8", name: "蓝色" },
    { value: "green", color: "#28c840", name: "绿色" },
    { value: "gray", color: "#8e8e93", name: "灰色" }
]

function colorOf(value) {
    for (const entry of palette) {
        if (entry.value === value)
            return entry.color
    }
    return "#8e8e93"
}

// "gray", "none", "" and unknown values carry no colour of their own.
function hasColor(value) {
    return value !== "gray" && palette.some(entry => entry.value === value)
}
