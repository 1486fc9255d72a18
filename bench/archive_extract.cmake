# vrn archive extract's writer, from the tool's own library.
vrn_bench(archive_extract vrn_tool_support)
