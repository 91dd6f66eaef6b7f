# Every file of the resource bundle, relative to this folder.
set(QUILLET_RESOURCE_FILES
    ${CMAKE_CURRENT_LIST_DIR}/assets/app-icons/quillet-todo.svg
)
