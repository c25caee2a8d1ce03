var
  Count: Integer;
  Name: string;
begin
  Name := 'x';
  Count := Name;
end.
