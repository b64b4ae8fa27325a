target_sources(lanesplitter PRIVATE
  app/main.cpp
)
