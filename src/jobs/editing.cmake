# Editing the list (delete, clear, move, rename), the names the listed jobs
# hold (for naming an output), and the choices written into the selected
# job's row.
list(APPEND QVX_JOBS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/ListedNames.cpp ${CMAKE_CURRENT_LIST_DIR}/ListedNames.h
  ${CMAKE_CURRENT_LIST_DIR}/ListEditing.cpp ${CMAKE_CURRENT_LIST_DIR}/ListEditing.h
  ${CMAKE_CURRENT_LIST_DIR}/RowChoices.cpp ${CMAKE_CURRENT_LIST_DIR}/RowChoices.h)
list(APPEND QVX_JOBS_LIBS qvx_profiles)
