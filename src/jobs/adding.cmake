# Adding sources: the open dialogs' filters, the per-file steps and the
# folder listing, the rows of new jobs.
list(APPEND QVX_JOBS_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SourceFilters.cpp ${CMAKE_CURRENT_LIST_DIR}/SourceFilters.h
  ${CMAKE_CURRENT_LIST_DIR}/NewJob.cpp ${CMAKE_CURRENT_LIST_DIR}/NewJob.h
  ${CMAKE_CURRENT_LIST_DIR}/SourceAdder.cpp ${CMAKE_CURRENT_LIST_DIR}/SourceAdder.h)
list(APPEND QVX_JOBS_LIBS qvx_profiles)
