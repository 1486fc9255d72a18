vrn_fuzz(arguments vrn_tool_support vrn_driver)
