// Placeholder created with the build list of tvx_files; the locks developer fills it.
